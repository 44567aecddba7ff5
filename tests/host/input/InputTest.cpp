// The frame's input: named buttons and axes, keys, pointer, touches, gamepads and on-screen controls,
// driven by scripts and by SDL events built by hand (no window needed).

#include <SDL.h>

#include <cmath>
#include <string>
#include <vector>

#include "fixtures/HostFixture.h"
#include "host/input/Input.h"
#include "host/input/InputScript.h"

namespace gm::test {
namespace {

// Counts what components see in their own hooks, as the game's night vision and weapons read it.
class InputReader : public Component {
    GM_COMPONENT(InputReader)
public:
    int fixedToggles = 0;  // presses seen through getButtonDownForFixedStep
    int framePresses = 0;  // presses seen in onUpdate
    void onFixedUpdate() override {
        fixedToggles += Input::current()->getButtonDownForFixedStep("NightVision");
    }
    void onUpdate() override { framePresses += Input::current()->getButtonDown("NightVision"); }
};
GM_REGISTER(InputReader, "Test.InputReader", Component) {}

class InputTest : public HostFixture {
protected:
    InputTest() { makeInput(); }
    ~InputTest() override { input_.reset(); }

    void makeInput() { input_ = std::make_unique<Input>(host()); }
    void restartHostAndInput() {
        input_.reset();
        restartHost();
        makeInput();
    }
    Input& input() { return *input_; }

    void play(std::string_view text) {
        std::string error;
        std::optional<InputScript> script = InputScript::parse(text, "test.script", &error);
        ASSERT_TRUE(script) << error;
        input().playScript(std::move(*script));
    }

    void send(SDL_Event e) { input().handle(e); }
    static SDL_Event keyEvent(SDL_Scancode code, bool down, bool repeat = false) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.keysym.scancode = code;
        e.key.repeat = repeat ? 1 : 0;
        return e;
    }
    static SDL_Event padAxisEvent(SDL_GameControllerAxis axis, Sint16 value, SDL_JoystickID pad = 7) {
        SDL_Event e{};
        e.type = SDL_CONTROLLERAXISMOTION;
        e.caxis.which = pad;
        e.caxis.axis = static_cast<Uint8>(axis);
        e.caxis.value = value;
        return e;
    }
    static SDL_Event padButtonEvent(SDL_GameControllerButton button, bool down, SDL_JoystickID pad = 7) {
        SDL_Event e{};
        e.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
        e.cbutton.which = pad;
        e.cbutton.button = static_cast<Uint8>(button);
        return e;
    }

private:
    std::unique_ptr<Input> input_;
};

// "h" held, "d" went down, "u" went up, "-" none, for one frame.
std::string flags(bool held, bool down, bool up) {
    std::string out;
    if (held) out += 'h';
    if (down) out += 'd';
    if (up) out += 'u';
    return out.empty() ? "-" : out;
}

TEST_F(InputTest, ScriptedKeysAndButtonsChangeOnExactlyTheirFrames) {
    // Frame i runs at time (i + 1) × 0.02 s; an event plays in the first frame at or after its time.
    play(R"(
        0.04 key down W            # frame 1
        0.06 mouse down Left       # a tap inside one frame: down and up in frame 2
        0.06 mouse up Left
        0.08 pad axis RightTrigger 0.9   # frame 3
        0.10 key up W              # frame 4
        0.10 mouse down Left       # frame 4: Fire1 is held already, so no second press
        0.12 pad axis RightTrigger 0     # frame 5: still held by the mouse
        0.14 mouse up Left         # frame 6
        0.14 button down Jump      # an on-screen button, frame 6
        0.16 button up Jump        # frame 7
    )");
    struct Expected {
        const char* w;
        const char* fire1;
        const char* leftMouse;
        const char* jump;
    };
    const std::vector<Expected> table = {
        {"-", "-", "-", "-"},  {"hd", "-", "-", "-"}, {"h", "du", "du", "-"},
        {"h", "hd", "-", "-"}, {"u", "h", "hd", "-"}, {"-", "h", "h", "-"},
        {"-", "u", "u", "hd"}, {"-", "-", "-", "u"},  {"-", "-", "-", "-"},
    };
    for (std::size_t frame = 0; frame < table.size(); ++frame) {
        frames(1);
        Input& in = input();
        SCOPED_TRACE("frame " + std::to_string(frame));
        EXPECT_EQ(flags(in.getKey(Key::W), in.getKeyDown(Key::W), in.getKeyUp(Key::W)), table[frame].w);
        EXPECT_EQ(flags(in.getButton("Fire1"), in.getButtonDown("Fire1"), in.getButtonUp("Fire1")),
                  table[frame].fire1);
        EXPECT_EQ(flags(in.getMouseButton(MouseButton::Left), in.getMouseButtonDown(MouseButton::Left),
                        in.getMouseButtonUp(MouseButton::Left)),
                  table[frame].leftMouse);
        EXPECT_EQ(flags(in.getButton("Jump"), in.getButtonDown("Jump"), in.getButtonUp("Jump")),
                  table[frame].jump);
    }
    EXPECT_TRUE(input().scriptFinished());
    EXPECT_TRUE(errors().empty());
}

TEST_F(InputTest, GameClockEventsWaitWhileTimeStandsStill) {
    play(R"(
        clock game
        0.04 key down R
        clock unscaled
        0.10 key down Escape
    )");
    clock().setTimeScale(0);
    step(0.2);
    EXPECT_TRUE(input().getKey(Key::Escape));  // the unscaled clock runs on while paused
    EXPECT_FALSE(input().getKey(Key::R));
    EXPECT_FALSE(input().scriptFinished());
    clock().setTimeScale(1);
    frames(1);
    EXPECT_FALSE(input().getKey(Key::R));  // game time 0.02 of 0.04
    frames(1);
    EXPECT_TRUE(input().getKeyDown(Key::R));
    EXPECT_TRUE(input().scriptFinished());
}

// A press is seen by exactly one fixed step, however the frames and steps line up; getButtonDown
// in onUpdate sees it in exactly one frame.
TEST_F(InputTest, FixedStepCodeSeesEachPressOnce) {
    for (double frameLength : {0.005, 0.02, 0.05}) {
        SCOPED_TRACE("frame length " + std::to_string(frameLength));
        InputReader& reader = makeWith<InputReader>("Camera");
        setFrameLength(frameLength);
        // Three presses at awkward times; the last one lands in a frame without a fixed step when frames are
        // short.
        play(R"(
            0.011 key down N
            0.013 key up N
            0.2 pad down Y
            0.3 pad up Y
            0.405 key down N
            0.41 key up N
        )");
        step(0.6);
        EXPECT_EQ(reader.fixedToggles, 3);
        EXPECT_EQ(reader.framePresses, 3);
        restartHostAndInput();
    }
}

TEST_F(InputTest, PointerPositionAndMovementPerFrame) {
    play(R"(
        0.02 mouse move 100 50
        0.04 mouse move 130 40
        0.04 mouse move 160 70      # two moves in one frame add up
        0.06 mouse motion 5 -3      # locked cursor: movement without a new position
    )");
    struct Expected {
        glm::vec2 position, delta;
    };
    const std::vector<Expected> table = {
        {{100, 50}, {100, 50}}, {{160, 70}, {60, 20}}, {{160, 70}, {5, -3}}, {{160, 70}, {0, 0}}};
    for (std::size_t frame = 0; frame < table.size(); ++frame) {
        frames(1);
        SCOPED_TRACE("frame " + std::to_string(frame));
        EXPECT_EQ(input().pointerPosition(), table[frame].position);
        EXPECT_EQ(input().pointerDelta(), table[frame].delta);
        // Mouse X/Y are pointer pixels × 0.1 by default.
        EXPECT_FLOAT_EQ(input().getAxis("Mouse X"), table[frame].delta.x * 0.1f);
        EXPECT_FLOAT_EQ(input().getAxis("Mouse Y"), table[frame].delta.y * 0.1f);
    }

    // SDL counts y from the top and downwards; the frame's pointer is bottom-left based, y up.
    input().setLookSensitivity(2, 2);
    SDL_Event motion{};
    motion.type = SDL_MOUSEMOTION;
    motion.motion.x = 10;
    motion.motion.y = 20;
    motion.motion.xrel = 4;
    motion.motion.yrel = 6;
    send(motion);
    frames(1);
    EXPECT_EQ(input().pointerPosition(), glm::vec2(10, 720 - 20));
    EXPECT_EQ(input().pointerDelta(), glm::vec2(4, -6));
    EXPECT_FLOAT_EQ(input().getAxis("Mouse X"), 4 * 0.1f * 2);
    EXPECT_FLOAT_EQ(input().getAxis("Mouse Y"), -6 * 0.1f * 2);
}

std::string touchSummary(const std::vector<Touch>& touches) {
    static const char* const kPhase[] = {"began", "moved", "stationary", "ended", "cancelled"};
    std::string out;
    for (const Touch& t : touches) {
        if (!out.empty()) out += ' ';
        out += std::to_string(t.fingerId) + ":" + kPhase[static_cast<int>(t.phase)] + "@" +
               std::to_string(std::lround(t.position.x)) + "," + std::to_string(std::lround(t.position.y)) +
               "+" + std::to_string(std::lround(t.deltaPosition.x));
    }
    return out;
}

TEST_F(InputTest, TouchPhasesAcrossFrames) {
    play(R"(
        0.02 touch began 1 100 200
        0.04 touch moved 1 110 200
        0.04 touch moved 1 130 200
        0.06 touch began 2 300 300
        0.06 touch ended 2 305 300    # a tap within one frame: began now, ended next frame
        0.10 touch ended 1 140 200
        0.10 touch began 3 50 50
        0.12 touch cancelled 3 50 50
        0.12 touch moved 9 1 1        # a finger never seen beginning is ignored
    )");
    const std::vector<std::string> table = {
        "1:began@100,200+0",
        "1:moved@130,200+30",
        "1:stationary@130,200+0 2:began@300,300+0",
        "1:stationary@130,200+0 2:ended@305,300+5",
        "1:ended@140,200+10 3:began@50,50+0",
        "3:cancelled@50,50+0",
        "",
    };
    for (std::size_t frame = 0; frame < table.size(); ++frame) {
        frames(1);
        EXPECT_EQ(touchSummary(input().touches()), table[frame]) << "frame " << frame;
    }

    // SDL's fingers come as 0..1 of the window from its top-left corner.
    input().setScreenSize(1000, 500);
    SDL_Event finger{};
    finger.type = SDL_FINGERDOWN;
    finger.tfinger.fingerId = 42;
    finger.tfinger.x = 0.25f;
    finger.tfinger.y = 0.2f;
    send(finger);
    frames(1);
    EXPECT_EQ(touchSummary(input().touches()), "42:began@250,400+0");
}

TEST_F(InputTest, KeyAxesMoveTowardsTheTargetAndSnapOnReversal) {
    setFrameLength(0.1);  // sensitivity and gravity 3: 0.3 a frame
    play(R"(
        0.1 key down D
        0.6 key up D
        0.6 key down Left      # reversal: jumps to 0 and heads for -1 from there
        0.8 key up Left        # gravity brings it back
    )");
    const std::vector<float> smoothed = {0.3f, 0.6f, 0.9f, 1, 1, -0.3f, -0.6f, -0.3f, 0, 0};
    const std::vector<float> raw = {1, 1, 1, 1, 1, -1, -1, 0, 0, 0};
    for (std::size_t frame = 0; frame < smoothed.size(); ++frame) {
        frames(1);
        SCOPED_TRACE("frame " + std::to_string(frame));
        EXPECT_NEAR(input().getAxis("Horizontal"), smoothed[frame], 1e-5);
        EXPECT_EQ(input().getAxisRaw("Horizontal"), raw[frame]);
    }
}

TEST_F(InputTest, StickDeadZoneAndRescaling) {
    struct Case {
        Sint16 raw;
        float horizontal;
    };
    // Dead zone 0.19: positions inside read 0, the rest is rescaled to reach 1 at full tilt.
    const std::vector<Case> table = {
        {0, 0}, {3000, 0}, {6225, 0}, {19497, 0.5f}, {32767, 1}, {-32768, -1}, {-19497, -0.5f},
    };
    for (const Case& c : table) {
        send(padAxisEvent(SDL_CONTROLLER_AXIS_LEFTX, c.raw));
        frames(1);
        EXPECT_NEAR(input().getAxis("Horizontal"), c.horizontal, 1e-3) << "raw " << c.raw;
    }
    // SDL's sticks point down; "Vertical" is up-positive.
    send(padAxisEvent(SDL_CONTROLLER_AXIS_LEFTY, -32767));
    frames(1);
    EXPECT_NEAR(input().getAxis("Vertical"), 1, 1e-5);

    // The right stick turns the view at a rate: the same turn per second at any frame length.
    send(padAxisEvent(SDL_CONTROLLER_AXIS_RIGHTX, 32767));
    for (double frameLength : {0.01, 0.05}) {
        setFrameLength(frameLength);
        float turned = 0;
        for (int i = 0; i < std::lround(1 / frameLength); ++i) {
            frames(1);
            turned += input().getAxis("Mouse X");
        }
        EXPECT_NEAR(turned, 90, 1e-2) << "frame length " << frameLength;
    }
}

TEST_F(InputTest, SdlEventsDriveKeysButtonsAndPads) {
    send(keyEvent(SDL_SCANCODE_SPACE, true));
    frames(1);
    EXPECT_TRUE(input().getButtonDown("Jump"));
    EXPECT_TRUE(input().getKeyDown(Key::Space));
    EXPECT_TRUE(input().anyKeyDown());
    send(keyEvent(SDL_SCANCODE_SPACE, true, /*repeat=*/true));  // auto-repeat is not a new press
    frames(1);
    EXPECT_TRUE(input().getButton("Jump"));
    EXPECT_FALSE(input().getButtonDown("Jump"));
    send(keyEvent(SDL_SCANCODE_SPACE, false));
    frames(1);
    EXPECT_TRUE(input().getButtonUp("Jump"));

    SDL_Event right{};
    right.type = SDL_MOUSEBUTTONDOWN;
    right.button.button = SDL_BUTTON_RIGHT;
    right.button.x = 30;
    right.button.y = 700;
    send(right);
    frames(1);
    EXPECT_TRUE(input().getMouseButtonDown(MouseButton::Right));
    EXPECT_TRUE(input().getButtonDown("Fire2"));
    EXPECT_EQ(input().pointerPosition(), glm::vec2(30, 20));

    // Gamepad: A jumps, the right trigger past half fires, Y is night vision; two pads share the names.
    send(padButtonEvent(SDL_CONTROLLER_BUTTON_A, true));
    send(padAxisEvent(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 20000));
    send(padButtonEvent(SDL_CONTROLLER_BUTTON_Y, true, /*pad=*/8));
    frames(1);
    EXPECT_TRUE(input().getButtonDown("Jump"));
    EXPECT_TRUE(input().getButtonDown("Fire1"));
    EXPECT_TRUE(input().getButtonDown("NightVision"));
    EXPECT_TRUE(input().getButtonDown("X360_A"));
    EXPECT_NEAR(input().getAxis("X360_Triggers"), (20000 / 32767.0f - 0.05f) / 0.95f, 1e-4);
    send(padAxisEvent(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 10000));
    frames(1);
    EXPECT_TRUE(input().getButtonUp("Fire1"));

    // A pad unplugged with its button held releases it.
    SDL_Event removed{};
    removed.type = SDL_CONTROLLERDEVICEREMOVED;
    removed.cdevice.which = 7;
    send(removed);
    frames(1);
    EXPECT_TRUE(input().getButtonUp("Jump"));
    EXPECT_TRUE(input().getButton("NightVision"));  // still held on the other pad

    // Losing focus lets go of everything, so nothing stays stuck down after switching windows.
    send(keyEvent(SDL_SCANCODE_W, true));
    frames(1);
    SDL_Event focus{};
    focus.type = SDL_WINDOWEVENT;
    focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    send(focus);
    frames(1);
    EXPECT_TRUE(input().getKeyUp(Key::W));
    EXPECT_TRUE(input().getMouseButtonUp(MouseButton::Right));
    EXPECT_TRUE(input().getButtonUp("NightVision"));
    EXPECT_TRUE(errors().empty());
}

TEST_F(InputTest, VirtualControlsFeedTheSameNames) {
    input().setVirtualAxis("Horizontal", -0.4f);
    input().pressVirtualButton("Fire1");
    frames(1);
    EXPECT_FLOAT_EQ(input().getAxis("Horizontal"), -0.4f);
    EXPECT_TRUE(input().getButtonDown("Fire1"));
    // The keyboard, pushing harder, wins over the on-screen stick while held.
    send(keyEvent(SDL_SCANCODE_D, true));
    setFrameLength(0.5);
    frames(1);
    EXPECT_FLOAT_EQ(input().getAxis("Horizontal"), 1);
    // The mouse button joining the virtual press is not a second press; only the last release counts.
    SDL_Event click{};
    click.type = SDL_MOUSEBUTTONDOWN;
    click.button.button = SDL_BUTTON_LEFT;
    send(click);
    frames(1);
    EXPECT_FALSE(input().getButtonDown("Fire1"));
    input().releaseVirtualButton("Fire1");
    frames(1);
    EXPECT_TRUE(input().getButton("Fire1"));
    click.type = SDL_MOUSEBUTTONUP;
    send(click);
    frames(1);
    EXPECT_TRUE(input().getButtonUp("Fire1"));

    // New names from on-screen controls need no binding; unknown reads say so once.
    input().pressVirtualButton("Scope");
    frames(1);
    EXPECT_TRUE(input().getButtonDown("Scope"));
    EXPECT_FALSE(input().getButton("Fire9"));
    EXPECT_FALSE(input().getButton("Fire9"));
    EXPECT_EQ(input().getAxis("Mouse Z"), 0);
    EXPECT_EQ(errors(), (std::vector<std::string>{"input: no button named \"Fire9\"",
                                                  "input: no axis named \"Mouse Z\""}));
}

// What the interface claims (a menu's Submit, a click on a button) is invisible to the game until it
// is let go: neither the source nor any name it drives is held, down or up.
TEST_F(InputTest, AClaimedPressIsUnseenUntilReleased) {
    struct Case {
        const char* source;
        const char* press;
        const char* release;
        const char* button;  // a named button the source drives
    };
    const std::vector<Case> table = {
        {"key:Space", "key down Space", "key up Space", "Jump"},
        {"mouse:Left", "mouse down Left", "mouse up Left", "Fire1"},
        {"pad:A", "pad down A", "pad up A", "Submit"},
        {"pad:RightTrigger", "pad axis RightTrigger 1", "pad axis RightTrigger 0", "Fire1"},
    };
    for (const Case& c : table) {
        SCOPED_TRACE(c.source);
        const std::string s = c.source;
        const InputSource source = *parseInputSource(s);
        const auto seen = [&] {
            Input& in = input();
            std::string out =
                flags(in.getButton(c.button), in.getButtonDown(c.button), in.getButtonUp(c.button));
            if (s == "key:Space")
                out += flags(in.getKey(Key::Space), in.getKeyDown(Key::Space), in.anyKeyDown());
            if (s == "mouse:Left")
                out += flags(in.getMouseButton(MouseButton::Left), in.getMouseButtonDown(MouseButton::Left),
                             in.getMouseButtonUp(MouseButton::Left));
            return out;
        };
        play("0.02 " + std::string(c.press) + "\n0.08 " + c.release + "\n0.10 " + c.press + "\n");
        frames(1);
        ASSERT_NE(seen().find('d'), std::string::npos);
        input().claim(source);
        EXPECT_EQ(seen(), s == "key:Space" || s == "mouse:Left" ? "--" : "-");
        frames(2);  // held on
        EXPECT_EQ(seen(), s == "key:Space" || s == "mouse:Left" ? "--" : "-");
        frames(1);  // released: no release is seen either
        EXPECT_EQ(seen(), s == "key:Space" || s == "mouse:Left" ? "--" : "-");
        frames(1);  // the next press counts again
        EXPECT_TRUE(input().getButtonDown(c.button));
        restartHostAndInput();
    }

    // A claimed arrow stops moving the axis it drives at once; an unclaimed key on the same axis goes on.
    play("0.02 key down Right\n0.02 key down W\n");
    frames(1);
    input().claim(*parseInputSource("key:Right"));
    EXPECT_EQ(input().getAxisRaw("Horizontal"), 0);
    EXPECT_EQ(input().getAxis("Horizontal"), 0);
    EXPECT_EQ(input().getAxisRaw("Vertical"), 1);
    frames(1);
    EXPECT_EQ(input().getAxisRaw("Horizontal"), 0);
    EXPECT_FALSE(input().firstKeyDown());

    // A claimed stick reads 0 until it returns to the middle, pushed either way.
    send(padAxisEvent(SDL_CONTROLLER_AXIS_LEFTX, -30000));
    frames(1);
    input().claim(*parseInputSource("pad:LeftX"));
    EXPECT_EQ(input().getAxis("Horizontal"), 0);
    frames(1);
    EXPECT_EQ(input().getAxis("Horizontal"), 0);
    send(padAxisEvent(SDL_CONTROLLER_AXIS_LEFTX, 0));
    frames(1);
    send(padAxisEvent(SDL_CONTROLLER_AXIS_LEFTX, -30000));
    frames(1);
    EXPECT_LT(input().getAxis("Horizontal"), -0.5f);
    EXPECT_TRUE(errors().empty());
}

TEST_F(InputTest, LastDeviceTouchSeenAndFirstKeyDown) {
    play(R"(
        0.04 pad axis LeftX 0.1      # frame 1: within the stick's noise
        0.06 pad axis LeftX 0.6      # frame 2
        0.08 mouse motion 1 1        # frame 3: a nudge
        0.10 mouse motion 2 2        # frame 4: two within a frame add up beyond the noise
        0.10 mouse motion 2 2
        0.12 pad down B              # frame 5
        0.12 key down Q              # same frame, later: the keyboard was last
        0.12 key down E
        0.14 button down Jump        # frame 6: an on-screen or scripted name is no device
        0.16 touch began 1 10 10     # frame 7
        0.18 key up Q                # frame 8: a release is no new use
        0.18 key up E
        0.20 key down E              # frame 9
    )");
    struct Expected {
        InputDevice device;
        bool touchSeen;
        std::optional<Key> firstKey;
    };
    using enum InputDevice;
    const std::vector<Expected> table = {
        {KeyboardMouse, false, {}},    {KeyboardMouse, false, {}}, {Gamepad, false, {}},
        {Gamepad, false, {}},          {KeyboardMouse, false, {}}, {KeyboardMouse, false, Key::Q},
        {KeyboardMouse, false, {}},    {Touch, true, {}},          {Touch, true, {}},
        {KeyboardMouse, true, Key::E},
    };
    for (std::size_t frame = 0; frame < table.size(); ++frame) {
        frames(1);
        SCOPED_TRACE("frame " + std::to_string(frame));
        EXPECT_EQ(input().lastDevice(), table[frame].device);
        EXPECT_EQ(input().touchSeen(), table[frame].touchSeen);
        EXPECT_EQ(input().firstKeyDown(), table[frame].firstKey);
    }
}

TEST_F(InputTest, LookSensitivityPerAxisAndInvertedVertical) {
    input().setLookSensitivity(2, 0.5f);
    input().setInvertLookY(true);
    restartHostAndInput();
    EXPECT_FLOAT_EQ(input().lookSensitivityX(), 2);
    EXPECT_FLOAT_EQ(input().lookSensitivityY(), 0.5f);
    EXPECT_TRUE(input().invertLookY());
    EXPECT_EQ(host().settings().getInt("input.lookSensitivityX", 0), 200);
    EXPECT_EQ(host().settings().getInt("input.lookSensitivityY", 0), 50);
    EXPECT_EQ(host().settings().getInt("input.invertY", 0), 1);

    play("0.02 mouse motion 10 10\n");
    frames(1);
    EXPECT_FLOAT_EQ(input().getAxis("Mouse X"), 10 * 0.1f * 2);
    EXPECT_FLOAT_EQ(input().getAxis("Mouse Y"), -10 * 0.1f * 0.5f);
    send(padAxisEvent(SDL_CONTROLLER_AXIS_RIGHTY, -32767));  // stick up
    frames(1);
    EXPECT_LT(input().getAxis("Mouse Y"), 0);
    input().setInvertLookY(false);
    frames(1);
    EXPECT_GT(input().getAxis("Mouse Y"), 0);

    // Out of range or not a number: kept within 0.01..10.
    input().setLookSensitivity(50, std::nanf(""));
    EXPECT_FLOAT_EQ(input().lookSensitivityX(), 10);
    EXPECT_FLOAT_EQ(input().lookSensitivityY(), 1);
    input().setLookSensitivity(-1, 0.001f);
    EXPECT_FLOAT_EQ(input().lookSensitivityX(), 0.01f);
    EXPECT_FLOAT_EQ(input().lookSensitivityY(), 0.01f);
    EXPECT_TRUE(errors().empty());
}

TEST_F(InputTest, CursorStateIsKeptWithoutAWindow) {
    EXPECT_TRUE(input().cursorVisible());
    EXPECT_EQ(input().cursorLock(), CursorLock::None);
    input().setCursorLock(CursorLock::Locked);
    input().setCursorVisible(false);
    EXPECT_EQ(input().cursorLock(), CursorLock::Locked);
    EXPECT_FALSE(input().cursorVisible());
}

}  // namespace
}  // namespace gm::test
