/*
 * Turns the names written in bindings and scripts into key, button and axis values, and turns a
 * key back into its name. Constant tables pair names with values, and one case-insensitive search
 * serves them all. parseInputSource splits a source into device and name, hands the name to the
 * matching lookup and stores the result as a kind plus a number. An unknown name comes back as
 * nullopt, so the caller decides how to report it. The assertions at the top tie the enums to
 * SDL's numbering, which lets SDL codes and these values convert by a cast.
 */
#include "host/input/InputSource.h"

#include <SDL_gamecontroller.h>
#include <SDL_scancode.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <utility>

namespace gm {

// Both ends of a run are checked: the enumerators between them count up by one, as SDL's letters
// do, so A at 4 and Z at 29 pin the whole alphabet.
static_assert(static_cast<int>(Key::A) == SDL_SCANCODE_A && static_cast<int>(Key::Z) == SDL_SCANCODE_Z);
static_assert(static_cast<int>(Key::Digit0) == SDL_SCANCODE_0 &&
              static_cast<int>(Key::Space) == SDL_SCANCODE_SPACE);
static_assert(static_cast<int>(Key::F12) == SDL_SCANCODE_F12 && static_cast<int>(Key::Up) == SDL_SCANCODE_UP);
static_assert(static_cast<int>(Key::LeftShift) == SDL_SCANCODE_LSHIFT &&
              static_cast<int>(Key::RightAlt) == SDL_SCANCODE_RALT);
static_assert(kKeyCount == SDL_NUM_SCANCODES);
// The last button and the count are both pinned, so a button added on one side alone stops the
// build instead of shifting codes.
static_assert(static_cast<int>(PadButton::DPadRight) == SDL_CONTROLLER_BUTTON_DPAD_RIGHT &&
              kPadButtonCount == SDL_CONTROLLER_BUTTON_MAX);
static_assert(static_cast<int>(PadAxis::RightTrigger) == SDL_CONTROLLER_AXIS_TRIGGERRIGHT &&
              kPadAxisCount == SDL_CONTROLLER_AXIS_MAX);

namespace {

// The four-iterator form of std::equal also compares lengths, so "Left" does not match "LeftX".
// The casts to unsigned char are needed because std::tolower is undefined for negative char
// values.
bool sameName(std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
    });
}

// Returns the first match in table order.
template <class T, std::size_t N>
std::optional<T> lookUp(const std::array<std::pair<std::string_view, T>, N>& table, std::string_view name) {
    for (const auto& [text, value] : table)
        if (sameName(text, name)) return value;
    return std::nullopt;
}

// Order matters to keyName, which returns the first name found for a value: the aliases "Enter"
// and "Esc" stay behind "Return" and "Escape". The size must match the list. A size too large
// would leave entries with an empty name, which an empty search text would then match.
constexpr std::array<std::pair<std::string_view, Key>, 29> kNamedKeys{{
    {"Return", Key::Return},
    {"Escape", Key::Escape},
    {"Backspace", Key::Backspace},
    {"Tab", Key::Tab},
    {"Space", Key::Space},
    {"F1", Key::F1},
    {"F2", Key::F2},
    {"F3", Key::F3},
    {"F4", Key::F4},
    {"F5", Key::F5},
    {"F6", Key::F6},
    {"F7", Key::F7},
    {"F8", Key::F8},
    {"F9", Key::F9},
    {"F10", Key::F10},
    {"F11", Key::F11},
    {"F12", Key::F12},
    {"Right", Key::Right},
    {"Left", Key::Left},
    {"Down", Key::Down},
    {"Up", Key::Up},
    {"LeftCtrl", Key::LeftCtrl},
    {"LeftShift", Key::LeftShift},
    {"LeftAlt", Key::LeftAlt},
    {"RightCtrl", Key::RightCtrl},
    {"RightShift", Key::RightShift},
    {"RightAlt", Key::RightAlt},
    {"Enter", Key::Return},
    {"Esc", Key::Escape},
}};

constexpr std::array<std::pair<std::string_view, MouseButton>, 5> kMouseButtons{{
    {"Left", MouseButton::Left},
    {"Right", MouseButton::Right},
    {"Middle", MouseButton::Middle},
    {"X1", MouseButton::X1},
    {"X2", MouseButton::X2},
}};

constexpr std::array<std::pair<std::string_view, PadButton>, 21> kPadButtons{{
    {"A", PadButton::A},
    {"B", PadButton::B},
    {"X", PadButton::X},
    {"Y", PadButton::Y},
    {"Back", PadButton::Back},
    {"Guide", PadButton::Guide},
    {"Start", PadButton::Start},
    {"LeftStick", PadButton::LeftStick},
    {"RightStick", PadButton::RightStick},
    {"LeftShoulder", PadButton::LeftShoulder},
    {"RightShoulder", PadButton::RightShoulder},
    {"DPadUp", PadButton::DPadUp},
    {"DPadDown", PadButton::DPadDown},
    {"DPadLeft", PadButton::DPadLeft},
    {"DPadRight", PadButton::DPadRight},
    {"Misc1", PadButton::Misc1},
    {"Paddle1", PadButton::Paddle1},
    {"Paddle2", PadButton::Paddle2},
    {"Paddle3", PadButton::Paddle3},
    {"Paddle4", PadButton::Paddle4},
    {"Touchpad", PadButton::Touchpad},
}};

constexpr std::array<std::pair<std::string_view, PadAxis>, 6> kPadAxes{{
    {"LeftX", PadAxis::LeftX},
    {"LeftY", PadAxis::LeftY},
    {"RightX", PadAxis::RightX},
    {"RightY", PadAxis::RightY},
    {"LeftTrigger", PadAxis::LeftTrigger},
    {"RightTrigger", PadAxis::RightTrigger},
}};

// Names of A..Z and 0..9, indexed from Key::A.
constexpr std::string_view kLetterAndDigitNames = "ABCDEFGHIJKLMNOPQRSTUVWXYZ1234567890";

}  // namespace

// Letters and digits come from their offset to Key::A: Digit0 is 39, and 39 - 4 = 35 is the last
// character of the string. The returned view points at constant data, so it stays valid after the
// call.
std::string_view keyName(Key key) {
    const int code = static_cast<int>(key);
    const int first = static_cast<int>(Key::A);
    if (code >= first && code <= static_cast<int>(Key::Digit0))
        return kLetterAndDigitNames.substr(static_cast<std::size_t>(code - first), 1);
    for (const auto& [name, value] : kNamedKeys)
        if (value == key) return name;
    return {};
}

// A single character is settled by its position in the letter and digit string and never reaches
// the table. "Digit1" is first cut to "1", found at 26, and 4 + 26 gives 30, which is Key::Digit1.
std::optional<Key> keyFromName(std::string_view name) {
    if (name.size() == 6 && sameName(name.substr(0, 5), "Digit")) name.remove_prefix(5);
    if (name.size() == 1) {
        const char c = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
        const std::size_t at = kLetterAndDigitNames.find(c);
        if (at != std::string_view::npos)
            return static_cast<Key>(static_cast<int>(Key::A) + static_cast<int>(at));
        return std::nullopt;
    }
    return lookUp(kNamedKeys, name);
}

std::optional<MouseButton> mouseButtonFromName(std::string_view name) {
    return lookUp(kMouseButtons, name);
}
std::optional<PadButton> padButtonFromName(std::string_view name) {
    return lookUp(kPadButtons, name);
}
std::optional<PadAxis> padAxisFromName(std::string_view name) {
    return lookUp(kPadAxes, name);
}

// "-pad:LeftTrigger" sets inverted, loses its "-", and splits into "pad" and "LeftTrigger". The
// "-" must go first, or the device would read "-pad" and match nothing.
std::optional<InputSource> parseInputSource(std::string_view text) {
    InputSource source;
    if (!text.empty() && text.front() == '-') {
        source.inverted = true;
        text.remove_prefix(1);
    }
    const std::size_t colon = text.find(':');
    if (colon == std::string_view::npos) return std::nullopt;
    const std::string_view device = text.substr(0, colon);
    const std::string_view name = text.substr(colon + 1);
    using Kind = InputSource::Kind;
    if (sameName(device, "key")) {
        const std::optional<Key> key = keyFromName(name);
        if (!key) return std::nullopt;
        source.kind = Kind::Key;
        source.code = static_cast<std::uint16_t>(*key);
    } else if (sameName(device, "mouse")) {
        // Names are compared whole, so "X1" is not taken for the X motion and goes on to the
        // button table. The motion kinds leave code at 0, which keeps two parses of the same
        // source equal.
        if (sameName(name, "X")) {
            source.kind = Kind::MouseMotionX;
        } else if (sameName(name, "Y")) {
            source.kind = Kind::MouseMotionY;
        } else if (sameName(name, "Wheel")) {
            source.kind = Kind::MouseWheel;
        } else if (const std::optional<MouseButton> button = mouseButtonFromName(name)) {
            source.kind = Kind::MouseButton;
            source.code = static_cast<std::uint16_t>(*button);
        } else {
            return std::nullopt;
        }
    } else if (sameName(device, "pad")) {
        // The button and axis tables share no name, so trying buttons first hides no axis: "X" is
        // a button, "LeftX" an axis.
        if (const std::optional<PadButton> button = padButtonFromName(name)) {
            source.kind = Kind::PadButton;
            source.code = static_cast<std::uint16_t>(*button);
        } else if (const std::optional<PadAxis> axis = padAxisFromName(name)) {
            source.kind = Kind::PadAxis;
            source.code = static_cast<std::uint16_t>(*axis);
        } else {
            return std::nullopt;
        }
    } else {
        return std::nullopt;
    }
    return source;
}

}  // namespace gm
