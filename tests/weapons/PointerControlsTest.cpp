// The pointer helpers: the pointer lock and visibility held every frame, the pointer as a two-axis
// stick, and the report of a zombie under the pointer.

#include <gmock/gmock.h>

#include <memory>
#include <optional>
#include <string>

#include "core/Messages.h"
#include "fixtures/HostFixture.h"
#include "host/input/Input.h"
#include "host/input/InputScript.h"
#include "host/level/LevelLibrary.h"
#include "host/physics/BoxCollider.h"
#include "host/physics/PhysicsWorld.h"
#include "host/render/Camera.h"
#include "weapons/AutoAim.h"
#include "weapons/CurserControl.h"
#include "weapons/MouseJoystick.h"

namespace gm::test {
namespace {

using ::testing::Contains;
using ::testing::HasSubstr;
using ::testing::Not;

// Drives the pointer helpers through a real Input and reads back what they did to the pointer,
// their axis or the log. pointerTo() plays a one-line script and runs the frame in which it takes
// effect, so results can be checked straight after it. The expected values rest on a screen of
// 1280 by 720 pixels. AutoAimTest adds a physics world and a main camera so that a ray through the
// pointer has something to strike.
class PointerControlsTest : public HostFixture {
protected:
    PointerControlsTest() { input_.emplace(host()); }
    ~PointerControlsTest() override { input_.reset(); }

    Camera& mainCamera() {
        SceneObject& o = make("PlayerController");
        // The tag is what makes this the main camera; the joystick test with an untagged camera
        // relies on that difference.
        o.setTag(Camera::kMainCameraTag);
        return add<Camera>(o);
    }
    // The pointer goes to (x, y) pixels, bottom-left origin, in the next frame.
    void pointerTo(float x, float y) {
        std::string error;
        // Time 0 has already passed, so the move is due at once and the next frame takes it.
        std::optional<InputScript> s = InputScript::parse(
            "0 mouse move " + std::to_string(x) + " " + std::to_string(y) + "\n", "pointer.script", &error);
        ASSERT_TRUE(s) << error;
        input_->playScript(std::move(*s));
        frames(1);
    }

    std::optional<Input> input_;
};

TEST_F(PointerControlsTest, CurserControlHoldsItsLockModeAndVisibilityEveryFrame) {
    struct Case {
        CurserControl::LockMode mode;
        bool visible;
        CursorLock expected;
    };
    CurserControl& cursor = makeWith<CurserControl>("Cursor");
    for (const Case c : {Case{CurserControl::LockMode::Locked, false, CursorLock::Locked},
                         Case{CurserControl::LockMode::Confined, true, CursorLock::Confined},
                         Case{CurserControl::LockMode::None, true, CursorLock::None}}) {
        cursor._lockMode = c.mode;
        cursor._cursorVisible = c.visible;
        // The input is first set to a mode other than the expected one, so the check passes only
        // if the component writes its own mode during the frame. For None the starting mode is
        // Locked, for the others None.
        input_->setCursorLock(c.expected == CursorLock::None ? CursorLock::Locked : CursorLock::None);
        input_->setCursorVisible(!c.visible);  // changed elsewhere: it is set again the next frame
        frames(1);
        EXPECT_EQ(input_->cursorLock(), c.expected);
        EXPECT_EQ(input_->cursorVisible(), c.visible);
    }
}

TEST_F(PointerControlsTest, CurserControlLockModesAreWrittenByNameInLevelData) {
    LevelLibrary library("unused-assets");
    auto cursorWith = [&](const std::string& mode, std::string* error) {
        // The mode name is spliced into the level data as a string, so the parser has to turn it
        // into the enum value.
        return library.parseTemplate(R"({"object": {"name": "Cursor", "components": [{"type": "CurserControl",
            "fields": {"_lockMode": ")" + mode +
                                         R"(", "_cursorVisible": false}}]}})",
                                     "Cursor.json", error);
    };
    std::string error;
    TemplateRef confined = cursorWith("Confined", &error);
    ASSERT_TRUE(confined) << error;
    confined->instantiateAll(host(), nullptr);
    frames(1);
    EXPECT_EQ(input_->cursorLock(), CursorLock::Confined);
    EXPECT_FALSE(input_->cursorVisible());

    // An unknown name fails the whole template, and the error names the field at fault.
    EXPECT_FALSE(cursorWith("Hidden", &error));
    EXPECT_THAT(error, HasSubstr("_lockMode"));
}

TEST_F(PointerControlsTest, MouseJoystickGivesThePointerAsAStickAcrossTheScreen) {
    mainCamera();
    MouseJoystick& stick = makeWith<MouseJoystick>("Stick");
    struct Case {
        glm::vec2 pointer, axis;
    };
    // Each axis is pointer / size × 2 - 1: 960 / 1280 gives 0.5 and 180 / 720 gives -0.5. The last
    // pointer lies off the screen and would give about 3.69 and -2.11, so it is held to 1 and -1.
    for (const Case c : {Case{{640, 360}, {0, 0}}, Case{{0, 0}, {-1, -1}}, Case{{1280, 720}, {1, 1}},
                         Case{{960, 180}, {0.5f, -0.5f}}, Case{{3000, -400}, {1, -1}}}) {
        SCOPED_TRACE(c.pointer.x);
        pointerTo(c.pointer.x, c.pointer.y);
        EXPECT_NEAR(stick.Axis().x, c.axis.x, 1e-4f);
        EXPECT_NEAR(stick.Axis().y, c.axis.y, 1e-4f);
    }
    EXPECT_TRUE(errors().empty());
}

TEST_F(PointerControlsTest, MouseJoystickTakesACameraOfItsOwnAndWithoutAnyReportsIt) {
    SceneObject& withCamera = make("OwnCamera");
    Camera& own = add<Camera>(withCamera);  // not tagged: no main camera in the scene
    MouseJoystick& stick = add<MouseJoystick>(withCamera);
    MouseJoystick& lost = makeWith<MouseJoystick>("Lost");
    own.setEnabled(false);  // the second joystick starts when no camera at all is enabled...
    // On an inactive object the first joystick does not start in the coming frame, so only the
    // lost one looks for a camera.
    withCamera.setActive(false);
    frames(1);
    // Exactly one report, which comes from the lost joystick.
    EXPECT_THAT(errors(), Contains(HasSubstr(MouseJoystick::kNoCameraError)).Times(1));
    pointerTo(960, 540);
    EXPECT_EQ(lost.Axis(), glm::vec2(0)) << "it goes on, and the axis stays";

    own.setEnabled(true);  // ...the first one starts later, beside its own
    withCamera.setActive(true);
    // The same pointer position as before; what this call adds is the frame in which the first
    // joystick starts and reads it.
    pointerTo(960, 540);
    EXPECT_EQ(stick._inputCamera.get(), &own);
    EXPECT_NEAR(stick.Axis().x, 0.5f, 1e-4f);
    EXPECT_NEAR(stick.Axis().y, 0.5f, 1e-4f);
}

class AutoAimTest : public PointerControlsTest {
protected:
    AutoAimTest() : world_(std::make_unique<PhysicsWorld>(host())) { mainCamera(); }
    // The world was built on the host, so it is released before the base fixtures are torn down.
    ~AutoAimTest() override { world_.reset(); }

    SceneObject& box(const char* name, std::string_view tag, float distance) {
        SceneObject& o = make(name);
        o.setTag(std::string(tag));
        o.transform().setPosition({0, 0, distance});
        // Centred on the camera's axis, so a pointer at mid-screen, (640, 360), aims straight at
        // it whatever the distance.
        add<BoxCollider>(o).size = {1, 2, 0.5f};
        return o;
    }

    std::unique_ptr<PhysicsWorld> world_;
};

TEST_F(AutoAimTest, AZombieUnderThePointerIsReportedAndTheAimStaysPut) {
    AutoAim& aim = makeWith<AutoAim>("AutoAim");
    SceneObject& ghoul = box("Zombie", tag::Ghoul, 40);
    pointerTo(640, 360);
    EXPECT_THAT(infos(), Contains(AutoAim::kHitLine));
    EXPECT_EQ(aim.hit.get(), &ghoul);

    // Without this the line logged by the first aim would still be found below.
    clearLog();
    pointerTo(50, 50);  // beside it: the ray strikes nothing
    EXPECT_THAT(infos(), Not(Contains(AutoAim::kHitLine)));
    // A miss also clears the previous hit and does not leave the zombie in it.
    EXPECT_FALSE(aim.hit);
}

TEST_F(AutoAimTest, AZombieBehindAWallIsNotReported) {
    AutoAim& aim = makeWith<AutoAim>("AutoAim");
    box("Zombie", tag::Ghoul, 40);
    // Both boxes have the same size and lie on the same line, so the wall at 10 hides the zombie
    // at 40 and the nearest hit must win.
    SceneObject& wall = box("Wall", tag::Wall, 10);
    pointerTo(640, 360);
    EXPECT_THAT(infos(), Not(Contains(AutoAim::kHitLine)));
    EXPECT_EQ(aim.hit.get(), &wall);
}

}  // namespace
}  // namespace gm::test
