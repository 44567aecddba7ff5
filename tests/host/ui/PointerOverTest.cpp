// The pointer-over hook: the object whose collider the primary pointer rests over hears
// "OnMouseOver" each frame, unless a widget is in front, the cursor is locked, or it is paused with
// colliders that moved since the last physics step (those are brought along first).

#include <gtest/gtest.h>

#include "UiFixture.h"
#include "host/core/Clock.h"
#include "host/core/Transform.h"
#include "host/physics/BoxCollider.h"
#include "host/physics/PhysicsWorld.h"
#include "host/render/Camera.h"
#include "host/ui/Image.h"
#include "host/ui/PointerOver.h"

namespace gm::test {
namespace {

class PointerCounter : public Component {
    GM_COMPONENT(PointerCounter)
public:
    int overs = 0;
    void OnMouseOver() { ++overs; }
};

GM_REGISTER(PointerCounter, "Test.PointerCounter", Component) {
    t.method<&PointerCounter::OnMouseOver>("OnMouseOver");
}

class PointerOverTest : public UiFixture {
protected:
    PointerOverTest() {
        SceneObject& eye = make("Eye");
        eye.setTag(Camera::kMainCameraTag);
        camera_ = &add<Camera>(eye);
        SceneObject& box = make("Box");
        box.transform().setPosition({0, 0, 5});
        add<BoxCollider>(box).isTrigger = true;  // triggers count: pieces need not block anything
        counter_ = &add<PointerCounter>(box);
        frames(1);
    }
    PhysicsWorld world_{host()};
    Camera* camera_ = nullptr;
    PointerCounter* counter_ = nullptr;
};

TEST_F(PointerOverTest, TheObjectUnderThePointerHearsItEveryFrame) {
    play("0 mouse move 400 300", 0.1);  // 5 frames; the first plays the move
    EXPECT_EQ(counter_->overs, 5);
    counter_->overs = 0;
    play("0 mouse move 10 10", 0.1);
    EXPECT_EQ(counter_->overs, 0);
    // A finger points as well, and goes first while it touches.
    play("0 touch began 1 400 300\n0.06 touch ended 1 400 300", 0.1);
    EXPECT_EQ(counter_->overs, 3);  // down in the first frame, lifted in the third
}

TEST_F(PointerOverTest, NotThroughAWidgetNorWithALockedCursor) {
    SceneObject& panel = widgetObject("Panel", {0, 0}, {1, 1}, {0, 0});
    add<Image>(panel);
    play("0 mouse move 400 300", 0.1);
    EXPECT_EQ(counter_->overs, 0);
    panel.setActive(false);
    input_->setCursorLock(CursorLock::Locked);
    play("0 mouse move 400 300", 0.1);
    EXPECT_EQ(counter_->overs, 0);
    input_->setCursorLock(CursorLock::None);
    play("0 mouse move 400 300", 0.1);
    EXPECT_EQ(counter_->overs, 5);
}

TEST_F(PointerOverTest, WhilePausedAMovedColliderIsFoundWhereItIsNow) {
    clock().setTimeScale(0);
    counter_->object().transform().setPosition({3, 0, 5});
    const glm::vec3 s = camera_->worldToScreenPoint({3, 0, 5});
    play("0 mouse move " + std::to_string(s.x) + " " + std::to_string(s.y), 0.1);
    EXPECT_EQ(counter_->overs, 5);
}

}  // namespace
}  // namespace gm::test
