// The two small controllers: the gamepad test driver (its log lines, moving its body and turning with
// the right stick) and the simple look-and-move controller (with SetForward called by name).

#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <glm/trigonometric.hpp>
#include <optional>
#include <string>
#include <vector>

#include "fixtures/HostFixture.h"
#include "host/input/Input.h"
#include "host/physics/BoxCollider.h"
#include "host/physics/PhysicsWorld.h"
#include "host/physics/RigidBody.h"
#include "host/render/Camera.h"
#include "player/PlayerController.h"
#include "player/SimpleFPSController.h"

namespace gm::test {
namespace {

// Feeds made-up SDL gamepad events and virtual axis values into Input, runs host frames, then
// reads the log lines, positions and angles the two controllers leave behind. The fixture owns an
// Input and a PhysicsWorld built on the host of its base class, so both need that host to be
// alive. A test sets an input, advances time with frames or step, and then checks; a value that
// was set holds until the test changes it. The same pad id goes into each event, so all of them
// come from one device.
constexpr SDL_JoystickID kPad = 3;

class SmallControllersTest : public HostFixture {
protected:
    // Both objects are made from the base fixture's host, which exists by the time this body runs.
    // The destructor takes them down in reverse order, before the base releases the host.
    SmallControllersTest() {
        input_.emplace(host());
        physics_.emplace(host());
    }
    ~SmallControllersTest() override {
        physics_.reset();
        input_.reset();
    }

    Input& input() { return *input_; }
    void padButton(SDL_GameControllerButton button, bool down) {
        SDL_Event e{};
        e.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
        e.cbutton.which = kPad;
        e.cbutton.button = static_cast<Uint8>(button);
        input().handle(e);
    }
    // Takes the stick or trigger position as -1 to 1 and scales it to SDL's 16-bit range: 1 gives
    // 32767 and -1 gives -32767. A larger value would not fit in Sint16.
    void padAxis(SDL_GameControllerAxis axis, float value) {
        SDL_Event e{};
        e.type = SDL_CONTROLLERAXISMOTION;
        e.caxis.which = kPad;
        e.caxis.axis = static_cast<Uint8>(axis);
        e.caxis.value = static_cast<Sint16>(value * 32767);
        input().handle(e);
    }
    // Heading in degrees with x as the first atan2 argument, so facing +z reads 0 and facing +x
    // reads 90. The result wraps at 180, which is why the turn test compares headings through
    // deltaAngle.
    static float yawOf(const Transform& t) { return glm::degrees(std::atan2(t.forward().x, t.forward().z)); }

    // The test driver on a kinematic body, started.
    PlayerController& driver() {
        SceneObject& o = make("Driver");
        add<BoxCollider>(o);
        RigidBody& body = add<RigidBody>(o);
        body.isKinematic = true;
        PlayerController& pc = add<PlayerController>(o);
        // The first frame lets the controller start and already logs the axis values; clearing the
        // log afterwards lets a test compare the whole log with what its own frames wrote.
        frames(1);
        clearLog();
        return pc;
    }

private:
    std::optional<Input> input_;
    std::optional<PhysicsWorld> physics_;
};

TEST_F(SmallControllersTest, TheDriverLogsThePadAxesEveryFrameAndEachButtonPressed) {
    PlayerController& pc = driver();
    EXPECT_TRUE(pc.rig) << "its own body, taken before the first frame";
    const struct {
        SDL_GameControllerButton button;
        const char* line;
    } cases[] = {
        {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, "Left Bumper"},
        {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, "Right Bumper"},
        {SDL_CONTROLLER_BUTTON_A, "A Button"},
        {SDL_CONTROLLER_BUTTON_B, "B Button"},
        {SDL_CONTROLLER_BUTTON_X, "X Button"},
        {SDL_CONTROLLER_BUTTON_Y, "Y Button"},
        {SDL_CONTROLLER_BUTTON_BACK, "Back Button"},
        {SDL_CONTROLLER_BUTTON_START, "Start Button"},
        {SDL_CONTROLLER_BUTTON_LEFTSTICK, "Clicked Left Stick"},
        {SDL_CONTROLLER_BUTTON_RIGHTSTICK, "Clicked Right Stick"},
    };
    const std::vector<std::string> idle = {"DPad Horizontal Value: 0", "DPad Vertical Value: 0",
                                           "Trigger Value: 0"};
    // Three frames for each button: pressed, still held, released. The comparison is of the full
    // list in order, so the button's line must follow the three axis lines. The last clear drops
    // the release frame, leaving the next case an empty log.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        padButton(c.button, true);
        frames(1);
        std::vector<std::string> expected = idle;
        expected.push_back(c.line);
        EXPECT_EQ(infos(), expected);
        clearLog();
        frames(1);
        EXPECT_EQ(infos(), idle) << "held, not pressed: the axes alone";
        padButton(c.button, false);
        frames(1);
        clearLog();
    }

    // The D-pad arrives as button events but is logged as axes: left is -1 and up is 1. The exact
    // match on three lines also proves that these two buttons add no line of their own.
    padButton(SDL_CONTROLLER_BUTTON_DPAD_LEFT, true);
    padButton(SDL_CONTROLLER_BUTTON_DPAD_UP, true);
    padAxis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 1);
    frames(1);
    EXPECT_EQ(infos(), (std::vector<std::string>{"DPad Horizontal Value: -1", "DPad Vertical Value: 1",
                                                 "Trigger Value: 1"}));
}

TEST_F(SmallControllersTest, TheDriverMovesItsBodyAlongItsFacingAndTurnsWithTheRightStick) {
    PlayerController& pc = driver();
    Transform& t = pc.object().transform();
    t.setEulerAngles({0, 90, 0});  // facing +x
    input().setVirtualAxis("Vertical", 1);
    // One second at full axis gives 18 units. The axis is then released before the extra tenth of
    // a second; were the body still driven through it, x would be near 19.8 and miss the
    // tolerance.
    step(1);
    input().setVirtualAxis("Vertical", 0);
    step(0.1);
    EXPECT_NEAR(t.position().x, 18, 0.5f) << "speed 18 along its own forward";
    EXPECT_NEAR(t.position().z, 0, 1e-3f);

    for (float stick : {1.0f, -1.0f}) {
        SCOPED_TRACE(stick);
        padAxis(SDL_CONTROLLER_AXIS_RIGHTX, stick);
        // Read anew on each pass because the turns add up: the first takes the heading from 90 to
        // about 120, the second brings it back.
        const float before = yawOf(t);
        step(0.5);
        EXPECT_NEAR(deltaAngle(before, yawOf(t)), 30 * stick, 1.0f) << "60 degrees a second";
    }
}

TEST_F(SmallControllersTest, TheSimpleControllerLooksMovesAndFacesWhereItIsTold) {
    SceneObject& body = make("Body");
    SimpleFPSController& simple = add<SimpleFPSController>(body);
    simple.speed = 4;
    simple.mouseXSensitivity = 3;
    simple.mouseYSensitivity = 2;
    SceneObject& eye = make("Eye", &body);
    eye.setTag(Camera::kMainCameraTag);
    add<Camera>(eye);

    input().setVirtualAxis("Mouse X", 1);
    input().setVirtualAxis("Mouse Y", 1);
    // The mouse turns by a fixed amount per frame, not per second: 10 frames at sensitivity 3 make
    // 30 degrees of yaw on the body, and 10 at sensitivity 2 make 20 of pitch on the eye, its
    // child. Looking up is a negative x angle, read back as 340.
    frames(10);
    EXPECT_NEAR(yawOf(body.transform()), 30, 1e-3f);
    EXPECT_NEAR(eye.transform().localEulerAngles().x, 360 - 20, 1e-3f) << "Mouse Y up looks up";

    // The mouse axes go back to zero or the next frames would keep turning the body. Its yaw is
    // cleared too, so that its right is +x; at 30 degrees the same 2 units would show as about
    // 1.73 in x.
    input().setVirtualAxis("Mouse X", 0);
    input().setVirtualAxis("Mouse Y", 0);
    body.transform().setEulerAngles({0, 0, 0});
    input().setVirtualAxis("Horizontal", 1);
    step(0.5);
    EXPECT_NEAR(body.transform().position().x, 2, 1e-3f) << "half a second at 4 along its right";

    // Named calls carry one argument: the direction comes as one vector.
    ASSERT_TRUE(host().call(simple, Name("SetForward"), Value(glm::vec3(0, 0, -2))));
    // The argument has length 2, yet the facing must come out as the unit vector.
    EXPECT_NEAR(glm::length(body.transform().forward() - glm::vec3(0, 0, -1)), 0, 1e-5f);
    // The quaternion is written w first, so this is the identity: after the call the eye has no
    // tilt left from the mouse look above.
    EXPECT_NEAR(angleBetween(eye.transform().localRotation(), glm::quat(1, 0, 0, 0)), 0, 1e-3f);
}

}  // namespace
}  // namespace gm::test
