// A gamepad as SDL itself reports one: a virtual game controller plugged into SDL (no hardware), its
// events taken from SDL's queue into Input the way the game's event loop does. It proves that the
// input system starts SDL's game controller support once it has a window, opens the pad SDL
// announces, and that the pad's buttons and sticks reach the named inputs.

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

#include "fixtures/HostFixture.h"
#include "host/input/Input.h"

namespace gm::test {
namespace {

class GamepadDeviceTest : public HostFixture {
protected:
    void SetUp() override {
        // SDL's dummy video driver gives a window without a display, enough for events. That window
        // never has the focus, and SDL drops a pad's events for an unfocused game unless told.
        if (const char* before = std::getenv("SDL_VIDEODRIVER")) driverBefore_ = before;
        ::setenv("SDL_VIDEODRIVER", "dummy", 1);
        SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
        if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) GTEST_SKIP() << SDL_GetError();
        window_ = SDL_CreateWindow("pad", 0, 0, 64, 64, SDL_WINDOW_HIDDEN);
        if (!window_) GTEST_SKIP() << SDL_GetError();
        input_ = std::make_unique<Input>(host());
        input_->attachWindow(window_);
        ASSERT_TRUE(SDL_WasInit(SDL_INIT_GAMECONTROLLER)) << "a window starts the gamepads";
    }
    void TearDown() override {
        if (pad_) SDL_JoystickClose(pad_);
        if (device_ >= 0) SDL_JoystickDetachVirtual(device_);
        input_.reset();
        if (window_) SDL_DestroyWindow(window_);
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        SDL_ResetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS);
        // Tests that open real windows (under Xvfb) run later in the same process.
        if (driverBefore_) {
            ::setenv("SDL_VIDEODRIVER", driverBefore_->c_str(), 1);
        } else {
            ::unsetenv("SDL_VIDEODRIVER");
        }
    }
    // One frame with whatever SDL has queued, as the game's loop hands it over.
    void frame() {
        SDL_JoystickUpdate();
        SDL_Event e;
        while (SDL_PollEvent(&e)) input_->handle(e);
        frames(1);
    }

    std::optional<std::string> driverBefore_;
    SDL_Window* window_ = nullptr;
    std::unique_ptr<Input> input_;
    int device_ = -1;
    SDL_Joystick* pad_ = nullptr;
};

TEST_F(GamepadDeviceTest, APadPluggedInIsOpenedAndItsButtonsAndSticksReachTheNamedInputs) {
    device_ = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                        SDL_CONTROLLER_BUTTON_MAX, 0);
    ASSERT_GE(device_, 0) << SDL_GetError();
    pad_ = SDL_JoystickOpen(device_);  // the handle that moves the virtual pad's parts
    ASSERT_TRUE(pad_) << SDL_GetError();
    ASSERT_TRUE(SDL_IsGameController(device_)) << "SDL's database knows the layout";
    frame();
    EXPECT_EQ(input_->connectedPads(), 1);

    SDL_JoystickSetVirtualButton(pad_, SDL_CONTROLLER_BUTTON_A, 1);
    SDL_JoystickSetVirtualAxis(pad_, SDL_CONTROLLER_AXIS_LEFTY, -32768);  // pushed up, as SDL counts
    SDL_JoystickSetVirtualAxis(pad_, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767);
    frame();
    EXPECT_TRUE(input_->getButtonDown("Jump"));
    EXPECT_TRUE(input_->getButton("Fire1")) << "the right trigger";
    EXPECT_FLOAT_EQ(input_->getAxisRaw("Vertical"), 1) << "up is forward";
    EXPECT_EQ(input_->lastDevice(), InputDevice::Gamepad);

    SDL_JoystickSetVirtualButton(pad_, SDL_CONTROLLER_BUTTON_A, 0);
    frame();
    EXPECT_TRUE(input_->getButtonUp("Jump"));

    SDL_JoystickClose(pad_);
    pad_ = nullptr;
    SDL_JoystickDetachVirtual(device_);
    device_ = -1;
    frame();
    EXPECT_EQ(input_->connectedPads(), 0) << "unplugged";
    EXPECT_FALSE(input_->getButton("Fire1")) << "nothing stays held";
}

}  // namespace
}  // namespace gm::test
