// Display models: the held-button turn (five times faster to the left, on while paused) and the
// swipe turn inside its touch area.

#include <gtest/gtest.h>

#include <cmath>

#include "host/core/Clock.h"
#include "host/core/Transform.h"
#include "host/ui/UiFixture.h"
#include "menus/RotateObject.h"
#include "menus/RotateObjectOnTouch.h"

namespace gm::test {
namespace {

using RotateObjectTest = UiFixture;

float yaw(const Component& c) {
    return c.transform().localEulerAngles().y;
}

TEST_F(RotateObjectTest, HeldButtonsTurnAboutTheModelsOwnUpAxis) {
    struct Case {
        const char* buttons;
        bool right, left;
        float yawAfterOneSecond;  // degrees, read back in [0, 360)
    } cases[] = {
        {"right", true, false, 50},
        {"left", false, true, 360 - 250},
        {"both", true, true, 360 - 200},
        {"none", false, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.buttons);
        RotateObject& model = makeWith<RotateObject>("Model");
        frames(1);
        if (c.right) model.TurnRight();
        if (c.left) model.TurnLeft();
        step(1);
        EXPECT_NEAR(std::remainder(yaw(model) - c.yawAfterOneSecond, 360.0f), 0, 0.05);
        model.StopTurning();
        const glm::quat stopped = model.transform().localRotation();
        step(0.5);
        EXPECT_NEAR(std::abs(glm::dot(stopped, model.transform().localRotation())), 1, 1e-6)
            << "StopTurning stops both ways";
        host().destroyImmediate(&model.object());
    }
}

TEST_F(RotateObjectTest, AModelOnItsSideTurnsAboutItsOwnUpNotTheWorlds) {
    RotateObject& model = makeWith<RotateObject>("Model");
    model.transform().setLocalEulerAngles({0, 0, 90});
    const glm::vec3 up = model.transform().up();
    const glm::vec3 forward = model.transform().forward();
    frames(1);
    model.TurnRight();
    step(1);
    EXPECT_NEAR(glm::distance(model.transform().up(), up), 0, 1e-4);
    EXPECT_NEAR(glm::degrees(std::acos(glm::dot(model.transform().forward(), forward))), 50, 0.05);
}

TEST_F(RotateObjectTest, ModelsTurnOnAPausedMenu) {
    RotateObject& model = makeWith<RotateObject>("Model");
    frames(1);
    clock().setTimeScale(0);
    model.TurnRight();
    step(1);
    EXPECT_NEAR(yaw(model), 50, 0.05);
}

TEST_F(RotateObjectTest, ASwipeTurnsTheModelOnlyPressedInsideTheTouchArea) {
    RotateObjectOnTouch& model = makeWith<RotateObjectOnTouch>("Model");
    frames(1);
    // Outside the area a pressed drag does nothing.
    play("0 mouse move 400 300\n0.02 mouse down Left\n0.04 mouse move 420 300\n0.06 mouse up Left", 0.1);
    EXPECT_NEAR(yaw(model), 0, 1e-4);
    model.TouchArea();
    EXPECT_TRUE(model.inTouchArea());
    // Inside but not pressed: nothing.
    play("0 mouse move 440 300", 0.06);
    EXPECT_NEAR(yaw(model), 0, 1e-4);
    // Pressed: 20 pixels to the right are 2 units of "Mouse X", 30 degrees the other way.
    play("0 mouse down Left\n0.04 mouse move 460 300\n0.08 mouse up Left", 0.1);
    EXPECT_NEAR(yaw(model), 360 - 30, 1e-3);
    // A finger does the same.
    play("0 touch began 1 400 300\n0.04 touch moved 1 380 300\n0.08 touch ended 1 380 300", 0.1);
    EXPECT_NEAR(yaw(model), 0, 1e-3);
    model.NotTouchArea();
    play("0 touch began 1 400 300\n0.04 touch moved 1 300 300\n0.08 touch ended 1 300 300", 0.1);
    EXPECT_NEAR(std::remainder(yaw(model), 360.0f), 0, 1e-3);
}

}  // namespace
}  // namespace gm::test
