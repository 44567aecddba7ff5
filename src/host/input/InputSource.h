#pragma once
// The physical things input can come from (keys, pointer buttons, pointer motion, gamepad buttons and
// sticks) and their names in bindings and input scripts.
//
// Source names, as bindings and scripts write them:
//   key:NAME           a keyboard key by its position on a US layout: A..Z, 0..9, Escape, Space, Return,
//                      Tab, Backspace, LeftShift, RightShift, LeftCtrl, RightCtrl, LeftAlt, RightAlt,
//                      Up, Down, Left, Right, F1..F12 (case does not matter)
//   mouse:BUTTON       Left, Right, Middle, X1, X2
//   mouse:X, mouse:Y   pointer movement of the frame in pixels (Y up), for axes
//   mouse:Wheel        wheel notches of the frame (away from the player positive), for axes
//   pad:BUTTON         A, B, X, Y, Back, Guide, Start, LeftStick, RightStick, LeftShoulder,
//                      RightShoulder, DPadUp, DPadDown, DPadLeft, DPadRight (any connected gamepad)
//   pad:AXIS           LeftX, LeftY, RightX, RightY (−1..1, right and up positive), LeftTrigger,
//                      RightTrigger (0..1); as a button source an axis is held beyond 0.5
// An axis source may start with "-" to count the other way ("-pad:LeftTrigger").

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace gm {

// Keys by position (USB usage codes, the same numbers as SDL scancodes), so a binding means the
// same place on the keyboard whatever the layout.
enum class Key : std::uint16_t {
    None = 0,
    A = 4,
    B,
    C,
    D,
    E,
    F,
    G,
    H,
    I,
    J,
    K,
    L,
    M,
    N,
    O,
    P,
    Q,
    R,
    S,
    T,
    U,
    V,
    W,
    X,
    Y,
    Z,
    Digit1 = 30,
    Digit2,
    Digit3,
    Digit4,
    Digit5,
    Digit6,
    Digit7,
    Digit8,
    Digit9,
    Digit0,
    Return = 40,
    Escape,
    Backspace,
    Tab,
    Space,
    F1 = 58,
    F2,
    F3,
    F4,
    F5,
    F6,
    F7,
    F8,
    F9,
    F10,
    F11,
    F12,
    Right = 79,
    Left,
    Down,
    Up,
    LeftCtrl = 224,
    LeftShift,
    LeftAlt,
    RightCtrl = 228,
    RightShift,
    RightAlt,
};
inline constexpr int kKeyCount = 512;  // every scancode SDL can report

enum class MouseButton : std::uint8_t { Left, Right, Middle, X1, X2 };
inline constexpr int kMouseButtonCount = 5;

// In the order of SDL's game controller buttons and axes, so events convert by a cast.
enum class PadButton : std::uint8_t {
    A,
    B,
    X,
    Y,
    Back,
    Guide,
    Start,
    LeftStick,
    RightStick,
    LeftShoulder,
    RightShoulder,
    DPadUp,
    DPadDown,
    DPadLeft,
    DPadRight,
    Misc1,
    Paddle1,
    Paddle2,
    Paddle3,
    Paddle4,
    Touchpad,
};
inline constexpr int kPadButtonCount = 21;
enum class PadAxis : std::uint8_t { LeftX, LeftY, RightX, RightY, LeftTrigger, RightTrigger };
inline constexpr int kPadAxisCount = 6;

// "A", "Escape", "F12"; empty for keys without a name here.
std::string_view keyName(Key key);
// Case-insensitive; "1" and "Digit1" both name the 1 key.
std::optional<Key> keyFromName(std::string_view name);
std::optional<MouseButton> mouseButtonFromName(std::string_view name);
std::optional<PadButton> padButtonFromName(std::string_view name);
std::optional<PadAxis> padAxisFromName(std::string_view name);

struct InputSource {
    enum class Kind : std::uint8_t {
        Key,
        MouseButton,
        MouseMotionX,
        MouseMotionY,
        MouseWheel,
        PadButton,
        PadAxis
    };
    Kind kind = Kind::Key;
    std::uint16_t code = 0;  // the Key, MouseButton, PadButton or PadAxis value
    bool inverted = false;   // "-" prefix: an axis source counted the other way

    bool isMotion() const {
        return kind == Kind::MouseMotionX || kind == Kind::MouseMotionY || kind == Kind::MouseWheel;
    }
    bool operator==(const InputSource&) const = default;
};

// Parses one source name as listed above; nullopt for anything else.
std::optional<InputSource> parseInputSource(std::string_view text);

}  // namespace gm
