#pragma once
// Input for the frame: named axes and buttons, keys, the pointer, touches, gamepads, the cursor.
//
// Components read input only here, through Input::current() (nullptr while no input system lives,
// e.g. in host tests that make none). Everything that reaches the system between two frames (SDL
// events through handle(), scripted events, virtual presses from on-screen controls) is gathered,
// and at the start of each frame (HostSystem::beginFrame, the first step of the frame) it becomes
// the frame's input: every read during the frame, fixed steps included, sees the same values.
//
//   held      while the source is held at the frame start
//   down      in the one frame in which it was pressed; a press and release between two frames gives
//             down and up in the same frame, so a quick tap is never lost
//   up        in the one frame in which it was released
//
// Coordinates: pixels, origin at the bottom-left corner of the window, x right, y up (as viewport
// coordinates run). Screen size comes from setScreenSize() and SDL's window events; headless runs
// keep 1280 × 720 unless told otherwise.
//
// Settings (the host's stored settings):
//   "input.bindings"          string: rebinding JSON (Bindings.h) applied over the defaults at start
//   "input.lookSensitivityX"  integer: horizontal look sensitivity in percent, 1..1000
//   "input.lookSensitivityY"  integer: vertical look sensitivity in percent, 1..1000
//   "input.invertY"           integer: 1 turns the vertical look upside down, 0 (or missing) leaves it
//   "input.lookSensitivity"   integer: the single look sensitivity of earlier versions, 1..1000; the
//                             default of both factors when their own keys are missing (else 100)
// A stored value that does not parse or is out of its range is reported in one error line and left
// as it is; the default is used for that run.
//
// Main thread only.

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <glm/vec2.hpp>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "host/core/Host.h"
#include "host/input/Bindings.h"
#include "host/input/InputEvent.h"
#include "host/input/InputSource.h"

// SDL stays out of the game's headers.
union SDL_Event;
struct SDL_Window;
struct _SDL_GameController;

namespace gm {

class InputScript;

struct Touch {
    std::int64_t fingerId = 0;
    glm::vec2 position{0};       // pixels, bottom-left origin
    glm::vec2 deltaPosition{0};  // movement since the last frame, pixels
    TouchPhase phase = TouchPhase::Began;
};

// What the player used last, so prompts and menus can follow the device in their hands.
enum class InputDevice : std::uint8_t { KeyboardMouse, Gamepad, Touch };

// None: free pointer. Locked: hidden at the window centre, only movement is reported (SDL's relative
// mouse mode). Confined: kept inside the window.
enum class CursorLock : std::uint8_t { None, Locked, Confined };

class Input final : public HostSystem {
public:
    static constexpr float kButtonAxisThreshold = 0.5f;  // a pad axis used as a button is held beyond this
    static constexpr int kMinLookSensitivityPercent = 1;
    static constexpr int kMaxLookSensitivityPercent = 1000;
    // Movement below these is noise (a nudged desk, a worn stick) and does not change lastDevice().
    static constexpr float kPointerNoisePixels = 3.0f;
    static constexpr float kPadNoise = 0.25f;

    // Registers with the host as a system, reads bindings and look sensitivity from its settings.
    // One at a time; the host must outlive it.
    explicit Input(Host& host);
    ~Input() override;
    Input(const Input&) = delete;
    Input& operator=(const Input&) = delete;

    static Input* current() { return current_; }

    // ---- backends ---------------------------------------------------------------------------
    // Feeds one SDL event (keyboard, mouse, finger, game controller, window size and focus); others
    // are ignored, and so are SDL's copies of one device as the other: mouse events it makes from a
    // touch (which = SDL_TOUCH_MOUSEID) and touches it makes from the mouse (SDL_MOUSE_TOUCHID).
    // Gamepads are opened here as SDL reports them, when SDL_INIT_GAMECONTROLLER is up.
    void handle(const SDL_Event& event);
    // The window the cursor lock and visibility apply to; nullptr (the default) keeps them as state
    // only, as in headless runs. Also takes the window's size, and starts SDL's gamepad support.
    void attachWindow(SDL_Window* window);
    void setScreenSize(int widthPixels, int heightPixels);
    glm::ivec2 screenSize() const { return screen_; }
    // Reads an input script and plays it from the next frame on, replacing any script playing. False
    // with one line "FILE:LINE:COLUMN: problem" in *error when it cannot be read or is malformed;
    // nothing changes then.
    bool playScript(const std::filesystem::path& file, std::string* error);
    void playScript(InputScript script);
    bool scriptFinished() const;

    // ---- recording and replay ---------------------------------------------------------------
    // Takes one event from outside (the backends and scripts all come through here). Recorded with
    // frame() when recording; ignored while a replay plays, which is then the only input.
    void feed(const InputEvent& event);
    // Frames begun so far: an event fed now is taken in by frame number frame().
    std::uint64_t frame() const { return frame_; }
    // From now on, every event fed is kept with its frame, up to `maxEvents` (then one error line, and
    // the rest of the run is not kept). The default holds hours of play.
    static constexpr std::size_t kMaxRecordedEvents = 2'000'000;
    void startRecording(std::size_t maxEvents = kMaxRecordedEvents);
    const std::vector<FramedInputEvent>& recording() const { return recording_; }
    // Plays these events, each at the start of its frame (in the order given within a frame), in
    // place of the script and the backends. Frames must not go backwards: a list that does is
    // misuse (assert; in release builds the events out of order play at the next frame start).
    void replay(std::vector<FramedInputEvent> events);
    bool replayFinished() const { return !replaying_ || nextReplayed_ == replayed_.size(); }
    // Called with each screen size the replay plays (pixels), as the frame takes it in, so that the
    // picture the interface lays out on can follow the recorded window's resizes.
    void onReplayedScreenSize(std::function<void(int width, int height)> listener) {
        replayedScreenSize_ = std::move(listener);
    }

    // ---- named axes and buttons -------------------------------------------------------------
    // Smoothed: keys move the value towards ±1 at the axis's sensitivity and back at its gravity
    // (unscaled time, so menus work while the game is paused). Movement axes run −1..1; pointer
    // axes are unbounded (pixels × scale). An unknown name reads 0 and writes one error line once.
    float getAxis(std::string_view name) const;
    // Without smoothing: keys give −1, 0 or 1 at once.
    float getAxisRaw(std::string_view name) const;
    bool getButton(std::string_view name) const;
    bool getButtonDown(std::string_view name) const;
    bool getButtonUp(std::string_view name) const;
    // For fixed-step code: true in exactly one fixed step after each press, the first one that runs
    // in or after the frame of the press, whether that frame runs none, one or several steps.
    bool getButtonDownForFixedStep(std::string_view name) const;
    bool hasAxis(std::string_view name) const { return axisIndex_.contains(name); }
    bool hasButton(std::string_view name) const { return buttonIndex_.contains(name); }

    // ---- virtual inputs (on-screen controls) ------------------------------------------------
    // A virtual axis value stays until set again; it joins the axis's other sources (the one of
    // largest size wins). Axes and buttons that are not bound yet are made on first use.
    void setVirtualAxis(std::string_view name, float value);
    void pressVirtualButton(std::string_view name);
    void releaseVirtualButton(std::string_view name);

    // ---- keys, pointer, touches -------------------------------------------------------------
    bool getKey(Key key) const { return keySwitch(key).held; }
    bool getKeyDown(Key key) const { return keySwitch(key).down; }
    bool getKeyUp(Key key) const { return keySwitch(key).up; }
    bool anyKeyDown() const { return anyKeyDown_; }
    // The text typed since the last frame (UTF-8, as the keyboard layout makes it; at most
    // kMaxTypedBytes a frame), for text fields.
    const std::string& typedText() const { return typed_; }
    static constexpr std::size_t kMaxTypedBytes = 256;
    bool getMouseButton(MouseButton b) const { return mouse_[index(b)].held; }
    bool getMouseButtonDown(MouseButton b) const { return mouse_[index(b)].down; }
    bool getMouseButtonUp(MouseButton b) const { return mouse_[index(b)].up; }
    // For the interface, which claims the presses it takes and still needs their releases: the
    // mouse button as it is, claimed or not.
    bool mouseButtonDownEvenIfClaimed(MouseButton b) const { return mouse_[index(b)].rawDown; }
    bool mouseButtonUpEvenIfClaimed(MouseButton b) const { return mouse_[index(b)].rawUp; }
    glm::vec2 pointerPosition() const { return pointer_; }
    glm::vec2 pointerDelta() const { return pointerDelta_; }  // pixels moved since the last frame, y up
    glm::vec2 scrollDelta() const { return scrollDelta_; }    // wheel notches since the last frame
    const std::vector<Touch>& touches() const { return touches_; }
    int touchCount() const { return static_cast<int>(touches_.size()); }
    int connectedPads() const { return static_cast<int>(pads_.size()); }
    // The device of the most recent press or movement beyond noise, as of the frame start; keyboard
    // and mouse until anything else is used. On-screen controls and scripted named buttons do not
    // count (a finger on the screen does).
    InputDevice lastDevice() const { return lastDevice_; }
    // A finger has touched the screen since start (as of the frame start).
    bool touchSeen() const { return touchSeen_; }
    // The first key pressed this frame (for rebinding screens); nullopt when none, or when it is claimed.
    std::optional<Key> firstKeyDown() const;

    // A press the interface used: from now until the source is released, reads of it (keys, pointer
    // buttons, pad buttons, and every named button or axis it drives) see it as not held and not
    // down, and its release is not seen either. A press after the release counts again. A pad axis
    // reads 0 until it falls back within kButtonAxisThreshold either way. Pointer motion and the
    // wheel cannot be claimed.
    void claim(const InputSource& source);
    // Claims what pressed the named button this frame (its sources that went down, or its virtual
    // press): the interface's "Submit" pressed with Space leaves "Jump" unseen too. Nothing when the
    // button did not go down this frame.
    void claimPress(std::string_view button);
    // Claims every source of the named axis that is held, pad axes pushed beyond
    // kButtonAxisThreshold either way (a menu's focus move with the arrows or the stick).
    void claimAxis(std::string_view axis);

    // ---- cursor -----------------------------------------------------------------------------
    void setCursorVisible(bool visible);
    bool cursorVisible() const { return cursorVisible_; }
    void setCursorLock(CursorLock lock);
    CursorLock cursorLock() const { return cursorLock_; }

    // ---- settings ---------------------------------------------------------------------------
    const Bindings& bindings() const { return bindings_; }
    // Applies rebinding JSON over the defaults, stores it as "input.bindings" and saves the settings.
    // False with the reason in *error (and nothing changed) when it does not parse.
    bool setBindings(std::string_view json, std::string* error);
    // Look: separate factors for the horizontal and vertical look axes (AxisBinding::look and
    // ::vertical), each 0.01..10 (clamped; 1 leaves pointer and stick look input as it comes), and an
    // inverted vertical look. Stored and saved at once.
    void setLookSensitivity(float horizontal, float vertical);
    float lookSensitivityX() const { return static_cast<float>(lookPercentX_) / 100.0f; }
    float lookSensitivityY() const { return static_cast<float>(lookPercentY_) / 100.0f; }
    void setInvertLookY(bool invert);
    bool invertLookY() const { return invertY_; }

    // ---- the frame --------------------------------------------------------------------------
    void beginFrame() override;
    void fixedStep() override;

private:
    friend class InputScript;

    // One held-or-not source. Presses and releases are gathered between frames; latch() turns them
    // into the frame's held / down / up.
    struct Switch {
        bool now = false;  // as the last event left it
        bool pressedSince = false, releasedSince = false;
        bool held = false, down = false, up = false;           // the frame's
        bool claimed = false;                                  // used by the interface until released
        bool rawDown = false, rawUp = false, rawHeld = false;  // the frame's, whatever is claimed
        void set(bool pressed);
        void latch();
        void claim();
    };
    struct Pad {
        _SDL_GameController* controller = nullptr;  // null for pads known only by their events
        std::array<bool, kPadButtonCount> buttons{};
        std::array<float, kPadAxisCount> axes{};
    };
    struct ButtonState {
        ButtonBinding binding;
        Switch virtualPress;
        bool held = false, down = false, up = false;
        bool downForFixedStep = false;
        // As the previous frame left them, so a claim during the frame can work the frame out again.
        bool heldBefore = false, downForFixedStepBefore = false;
    };
    struct AxisState {
        AxisBinding binding;
        float virtualValue = 0;
        float smoothed = 0;        // the keys' part, moving towards the target
        float smoothedBefore = 0;  // as the previous frame left it
        float value = 0, raw = 0;
    };
    struct TouchRecord {
        Touch touch;          // as the last frame reported it
        glm::vec2 latest{0};  // as the events left it
        bool beganSince = false;
        bool ending = false, cancelled = false, reportedEnd = false;
    };
    struct NameHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    using NameIndex = std::unordered_map<std::string, std::size_t, NameHash, std::equal_to<>>;

    template <class E>
    static std::size_t index(E e) {
        return static_cast<std::size_t>(e);
    }
    const Switch& keySwitch(Key key) const {
        static const Switch kNeverHeld;  // a value cast to Key beyond the scancodes
        return index(key) < keys_.size() ? keys_[index(key)] : kNeverHeld;
    }

    // Event entry points shared by SDL and the script.
    void keyEvent(int scancode, bool pressed);
    void mouseButtonEvent(MouseButton button, bool pressed);
    void pointerEvent(glm::vec2 position, glm::vec2 delta);
    void wheelEvent(glm::vec2 notches);
    void padButtonEvent(std::int32_t pad, PadButton button, bool pressed);
    void padAxisEvent(std::int32_t pad, PadAxis axis, float value);
    void padRemoved(std::int32_t pad);
    void touchEvent(std::int64_t finger, TouchPhase phase, glm::vec2 position);
    void textEvent(std::string_view utf8);
    void releaseEverything();  // focus lost: nothing stays stuck down
    void apply(const InputEvent& e);
    void used(InputDevice device) { deviceSince_ = device; }

    void refreshPadAggregate();
    void latchTouches();
    bool sourceHeld(const InputSource& s) const;
    bool sourceDown(const InputSource& s) const;
    float analogValue(const InputSource& s, const AxisBinding& binding, float dt) const;
    Switch* switchOf(const InputSource& s);
    void refreshButton(ButtonState& b);
    void refreshAxis(AxisState& a, float dt);
    // A stored look percent: missing (nothing), in range (percent) or refused (problem, to be logged).
    struct StoredPercent {
        std::optional<int> percent;
        std::string problem;
    };
    StoredPercent storedLookPercent(std::string_view key) const;
    void useBindings(Bindings bindings);
    void applyCursor();
    void startGamepads();
    std::size_t buttonSlot(std::string_view name);
    std::size_t axisSlot(std::string_view name);
    const ButtonState* findButton(std::string_view name) const;
    const AxisState* findAxis(std::string_view name) const;

    static inline Input* current_ = nullptr;

    Host& host_;
    Bindings bindings_;
    std::vector<ButtonState> buttons_;
    std::vector<AxisState> axes_;
    NameIndex buttonIndex_, axisIndex_;
    mutable std::unordered_set<std::string> reportedUnknown_;  // "button:NAME", "axis:NAME" already reported

    std::array<Switch, kKeyCount> keys_{};
    std::array<Switch, kMouseButtonCount> mouse_{};
    std::array<Switch, kPadButtonCount> padButtons_{};
    std::array<Switch, kPadAxisCount> padAxisButtons_{};
    std::array<float, kPadAxisCount> padAxes_{};
    std::array<bool, kPadAxisCount> padAxisClaimed_{};  // either way beyond kButtonAxisThreshold
    std::unordered_map<std::int32_t, Pad> pads_;
    bool anyKeyDown_ = false;
    std::string typed_, typedSince_;
    std::vector<Key> keysPressedSince_;  // in the order they went down, at most one entry per key
    std::optional<Key> firstKeyDown_;

    glm::vec2 pointer_{0}, pointerDelta_{0}, scrollDelta_{0};
    glm::vec2 pointerNow_{0}, motionSince_{0}, wheelSince_{0};  // as the events left them
    std::vector<TouchRecord> touchRecords_;
    std::vector<Touch> touches_;

    glm::ivec2 screen_{1280, 720};
    SDL_Window* window_ = nullptr;
    bool startedGamepads_ = false;  // this system started SDL's game controller support
    bool cursorVisible_ = true;
    CursorLock cursorLock_ = CursorLock::None;
    int lookPercentX_ = 100, lookPercentY_ = 100;
    bool invertY_ = false;
    InputDevice lastDevice_ = InputDevice::KeyboardMouse, deviceSince_ = InputDevice::KeyboardMouse;
    bool touchSeen_ = false, touchSeenSince_ = false;

    std::unique_ptr<InputScript> script_;

    std::uint64_t frame_ = 0;
    bool recordingOn_ = false;
    std::size_t maxRecorded_ = 0;
    std::vector<FramedInputEvent> recording_;
    bool replaying_ = false;
    std::vector<FramedInputEvent> replayed_;
    std::size_t nextReplayed_ = 0;
    std::function<void(int, int)> replayedScreenSize_;
};

}  // namespace gm
