// The on-screen joystick, look pad and button feeding the input system's axes and buttons.

#include <gtest/gtest.h>

#include <ostream>

#include "SdlTouchScreen.h"
#include "UiFixture.h"
#include "host/ui/OnScreenControls.h"

namespace glm {
// Failures show the vector, not its bytes.
inline void PrintTo(const vec2& v, std::ostream* os) {
    *os << "(" << v.x << ", " << v.y << ")";
}
}  // namespace glm

namespace gm::test {
namespace {

class UiControls : public UiFixture {
protected:
    Input& input() { return *input_; }
};

TEST_F(UiControls, JoystickDragSetsTheMovementAxesUntilReleased) {
    // A 200 x 200 pad centred at (150, 150) in the bottom-left corner, range 50 reference pixels.
    SceneObject& o = widgetObject("Joystick", {0, 0}, {0, 0}, {200, 200}, {150, 150});
    add<Joystick>(o);
    // The control sets the axes while the frame runs; game code reads them from the next frame on.
    play("0 touch began 1 150 150\n0.02 touch moved 1 175 130", 0.06);
    EXPECT_FLOAT_EQ(input().getAxisRaw("Horizontal"), 0.5f);
    EXPECT_FLOAT_EQ(input().getAxisRaw("Vertical"), -0.4f);
    play("0 touch moved 1 450 150", 0.06);  // far past the edge: held at length 1
    EXPECT_FLOAT_EQ(input().getAxisRaw("Horizontal"), 1);
    EXPECT_FLOAT_EQ(input().getAxisRaw("Vertical"), 0);
    play("0 touch ended 1 450 150", 0.06);
    EXPECT_FLOAT_EQ(input().getAxisRaw("Horizontal"), 0);
}

TEST_F(UiControls, LookPadGivesMovementTimesSensitivityAndTouchButtonHoldsItsButton) {
    // Look pad over the right half, a jump button in the bottom-right corner on top of it. The pad
    // gives reference pixels × sensitivity / 400: at 800 a pixel is 2 units, at 200 half a unit.
    TouchPad& pad = add<TouchPad>(widgetObject("LookPad", {0.5f, 0}, {1, 1}, {0, 0}));
    pad.xSensitivity = 2 * TouchPad::kReferencePixelsPerUnit;
    pad.ySensitivity = 0.5f * TouchPad::kReferencePixelsPerUnit;
    TouchButton& jump = add<TouchButton>(widgetObject("Jump", {1, 0}, {1, 0}, {100, 100}, {-50, 50}));
    jump.buttonName = "Jump";

    // Moved in the second frame, read in the third.
    play("0 touch began 1 500 300\n0.02 touch moved 1 510 320", 0.06);
    EXPECT_FLOAT_EQ(input().getAxisRaw("Mouse X"), 20);
    EXPECT_FLOAT_EQ(input().getAxisRaw("Mouse Y"), 10);
    frames(2);
    EXPECT_FLOAT_EQ(input().getAxisRaw("Mouse X"), 0) << "a still finger turns nothing";

    play("0 touch began 2 780 20", 0.02);
    frames(1);
    EXPECT_TRUE(input().getButton("Jump"));
    EXPECT_TRUE(jump.held());
    play("0 touch ended 2 780 20", 0.02);
    frames(1);
    EXPECT_FALSE(input().getButton("Jump"));
    EXPECT_TRUE(input().getButtonUp("Jump"));

    // Hiding the button while held lets go of it.
    play("0 touch began 3 780 20", 0.02);
    jump.object().setActive(false);
    frames(2);
    EXPECT_FALSE(input().getButton("Jump"));
    EXPECT_TRUE(errors().empty());
}

TEST_F(UiControls, JoystickAndLookPadReadOnlyTheirFingersNotSdlsMouseCopyOfTheFirst) {
    // Joystick at (150, 150), range 50; look pad over the right half, 2 units a pixel across, 0.5 up.
    add<Joystick>(widgetObject("Joystick", {0, 0}, {0, 0}, {200, 200}, {150, 150}));
    TouchPad& pad = add<TouchPad>(widgetObject("LookPad", {0.5f, 0}, {1, 1}, {0, 0}));
    pad.xSensitivity = 2 * TouchPad::kReferencePixelsPerUnit;
    pad.ySensitivity = 0.5f * TouchPad::kReferencePixelsPerUnit;
    SdlTouchScreen screen(800, 600);
    constexpr float kNear = 1e-3f;  // finger positions pass through SDL's 0..1 floats
    const auto look = [&] { return glm::vec2(input().getAxisRaw("Mouse X"), input().getAxisRaw("Mouse Y")); };
    // Two frames: mouse movement is read in the first, what the controls set in the second.
    glm::vec2 lookInFirstFrame{0};
    const auto send = [&](const std::vector<SDL_Event>& events) {
        deliver(events, ui(), input());
        frames(1);
        lookInFirstFrame = look();
        frames(1);
    };

    // The first finger, the one SDL also sends as the mouse, which jumps there from the corner.
    send(screen.down(1, {150, 150}));
    EXPECT_EQ(lookInFirstFrame, glm::vec2(0)) << "the mouse copy's jump is no look";
    EXPECT_FALSE(input().getButton("Fire1")) << "the mouse copy's left button is no shot";
    send(screen.move(1, {175, 130}));
    EXPECT_NEAR(input().getAxisRaw("Horizontal"), 0.5f, kNear);
    EXPECT_NEAR(input().getAxisRaw("Vertical"), -0.4f, kNear);
    EXPECT_EQ(lookInFirstFrame, glm::vec2(0)) << "moving the joystick turns nothing";
    EXPECT_EQ(look(), glm::vec2(0));

    // A second finger looks; SDL sends no mouse for it.
    send(screen.down(2, {500, 300}));
    send(screen.move(2, {510, 320}));
    EXPECT_NEAR(input().getAxisRaw("Mouse X"), 20, kNear);
    EXPECT_NEAR(input().getAxisRaw("Mouse Y"), 10, kNear);
    EXPECT_NEAR(input().getAxisRaw("Horizontal"), 0.5f, kNear) << "the joystick is still held where it was";

    // The first finger slides over to the look pad's half and lifts: only the joystick hears of it.
    send(screen.move(1, {300, 150}));
    EXPECT_NEAR(input().getAxisRaw("Horizontal"), 1, kNear);
    EXPECT_EQ(lookInFirstFrame, glm::vec2(0));
    EXPECT_EQ(look(), glm::vec2(0));
    send(screen.up(1));
    EXPECT_EQ(input().getAxisRaw("Horizontal"), 0);
    send(screen.up(2));
    EXPECT_EQ(look(), glm::vec2(0));
    EXPECT_FALSE(input().getButton("Fire1"));
    EXPECT_TRUE(errors().empty());
}

}  // namespace
}  // namespace gm::test
