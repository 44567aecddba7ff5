// A menu screen's 3D stage: shown and hidden with its screen, and put in front of the camera each
// time it appears.

#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "fixtures/HostFixture.h"
#include "host/core/Transform.h"
#include "host/render/Camera.h"
#include "menus/MenuStage.h"

namespace gm::test {
namespace {

// Checks that a MenuStage activates its Stage while its Screen is active in the hierarchy and
// places it at a fixed offset in the main camera's space. The holder stays active throughout,
// since it has to notice the screen appearing, while the screen and the stage both start inactive.
// Each test changes the screen or the camera and runs a frame before looking, because the
// component reacts during the frame and not at the change itself.
class MenuStageTest : public HostFixture {
protected:
    MenuStageTest() {
        SceneObject& eye = make("Eye");
        eye.setTag(Camera::kMainCameraTag);
        camera_ = &add<Camera>(eye);
        screen_ = &make("Screen", nullptr, false);
        holder_ = &makeWith<MenuStage>("Holder");
        stage_ = &make("Stage", &holder_->object(), false);
        holder_->Screen = ObjectRef(screen_);
        holder_->Stage = ObjectRef(stage_);
        holder_->offset = {0.5f, -0.2f, 1.5f};
        frames(1);
    }
    void expectInFrontOfTheCamera() {
        const Transform& eye = camera_->transform();
        EXPECT_LT(glm::distance(stage_->transform().position(), eye.transformPoint({0.5f, -0.2f, 1.5f})),
                  1e-4);
        // A quaternion and its negation describe the same rotation, so the absolute value of the
        // dot product is compared with 1.
        EXPECT_NEAR(std::abs(glm::dot(stage_->transform().rotation(), eye.rotation())), 1, 1e-5);
    }
    Camera* camera_ = nullptr;
    SceneObject* screen_ = nullptr;
    MenuStage* holder_ = nullptr;
    SceneObject* stage_ = nullptr;
};

TEST_F(MenuStageTest, TheStageComesAndGoesWithItsScreenWhereThePlayerLooks) {
    frames(2);
    EXPECT_FALSE(stage_->activeSelf());
    // The camera is moved while the stage is hidden, so a position taken at start-up would fail
    // the check that follows.
    camera_->transform().setPositionAndRotation({3, 1.6f, -8}, glm::quat(glm::radians(glm::vec3(10, 40, 0))));
    screen_->setActive(true);
    frames(1);
    EXPECT_TRUE(stage_->activeInHierarchy());
    expectInFrontOfTheCamera();
    screen_->setActive(false);
    frames(1);
    EXPECT_FALSE(stage_->activeSelf());
    // Paused somewhere else next time: it stands in front of the camera there.
    camera_->transform().setPositionAndRotation({-20, 1.6f, 30},
                                                glm::quat(glm::radians(glm::vec3(0, 200, 0))));
    screen_->setActive(true);
    frames(1);
    expectInFrontOfTheCamera();
}

TEST_F(MenuStageTest, AScreenInsideAHiddenMenuCountsAsHidden) {
    SceneObject& menu = make("Menu", nullptr, false);
    // Under an inactive parent the screen's own flag can be on while nothing of it shows. The
    // stage must follow the state in the hierarchy, so it stays off until the parent is activated
    // too.
    screen_->setParent(&menu);
    screen_->setActive(true);
    frames(1);
    EXPECT_FALSE(stage_->activeSelf());
    menu.setActive(true);
    frames(1);
    EXPECT_TRUE(stage_->activeSelf());
    // An empty Screen reference counts as a hidden screen: the stage that was showing is switched
    // off in the next frame.
    holder_->Screen = ObjectRef();
    frames(1);
    EXPECT_FALSE(stage_->activeSelf());
}

}  // namespace
}  // namespace gm::test
