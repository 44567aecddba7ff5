/*
 * Ties the rebindable game actions to the input bindings behind them, and turns sources into text
 * for the screen and for saved settings. A fixed table maps each action to a button or to one half
 * of an axis; the lookups and bindKey go through that table to the source lists inside
 * gm::Bindings. Two kinds of text are kept apart: displayName and its callers produce words for a
 * player, while sourceText produces binding names. rebindingJson uses the latter to write the
 * difference between the current bindings and the defaults, so a change made by bindKey shows up
 * there.
 */
#include "menus/ControlNames.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>

namespace controls {

namespace {

using gm::InputSource;
using Kind = gm::InputSource::Kind;

// Each row gives the id that actionNamed looks up, the label that bindKey reports, the binding's
// name and the part of it that is used. The four moves share two axes: MoveForward is the positive
// list of "Vertical" and MoveBack its negative list. The row order is also the order in which
// bindKey lists the actions that lost a key.
constexpr std::array<Action, 14> kActions{{
    {"MoveForward", "Move forward", "Vertical", Part::Positive},
    {"MoveBack", "Move back", "Vertical", Part::Negative},
    {"MoveLeft", "Move left", "Horizontal", Part::Negative},
    {"MoveRight", "Move right", "Horizontal", Part::Positive},
    {"Jump", "Jump", "Jump", Part::Button},
    {"Run", "Run (hold)", "Run", Part::Button},
    {"Fire", "Fire", "Fire1", Part::Button},
    {"Aim", "Aim", "Fire2", Part::Button},
    {"Reload", "Reload", "Reload", Part::Button},
    {"Inspect", "Inspect gun", "Inspect", Part::Button},
    {"Turn180", "Turn around", "Turn180", Part::Button},
    {"NightVision", "Night vision", "NightVision", Part::Button},
    {"Use", "Buy at a shop", "Use", Part::Button},
    {"Pause", "Pause", "Pause", Part::Button},
}};

// Binding names of the pointer buttons and the pad's buttons and axes, in the order of their enums
// (InputSource.h lists the same names).
constexpr std::array<std::string_view, gm::kMouseButtonCount> kMouseButtonNames{"Left", "Right", "Middle",
                                                                                "X1", "X2"};
// The index is the source's code, so the order matters. These strings end up in the text of
// sourceText and so in the JSON of rebindingJson; rewording one changes what is written, while
// kPadButtonShown affects only the screen.
constexpr std::array<std::string_view, gm::kPadButtonCount> kPadButtonNames{"A",
                                                                            "B",
                                                                            "X",
                                                                            "Y",
                                                                            "Back",
                                                                            "Guide",
                                                                            "Start",
                                                                            "LeftStick",
                                                                            "RightStick",
                                                                            "LeftShoulder",
                                                                            "RightShoulder",
                                                                            "DPadUp",
                                                                            "DPadDown",
                                                                            "DPadLeft",
                                                                            "DPadRight",
                                                                            "Misc1",
                                                                            "Paddle1",
                                                                            "Paddle2",
                                                                            "Paddle3",
                                                                            "Paddle4",
                                                                            "Touchpad"};
constexpr std::array<std::string_view, gm::kPadAxisCount> kPadAxisNames{
    "LeftX", "LeftY", "RightX", "RightY", "LeftTrigger", "RightTrigger"};

// How the screen shows the pad's parts where the binding name would puzzle a player.
constexpr std::array<std::string_view, gm::kPadButtonCount> kPadButtonShown{"A",
                                                                            "B",
                                                                            "X",
                                                                            "Y",
                                                                            "Back",
                                                                            "Guide",
                                                                            "Start",
                                                                            "Left Stick Click",
                                                                            "Right Stick Click",
                                                                            "Left Bumper",
                                                                            "Right Bumper",
                                                                            "D-pad Up",
                                                                            "D-pad Down",
                                                                            "D-pad Left",
                                                                            "D-pad Right",
                                                                            "Misc",
                                                                            "Paddle 1",
                                                                            "Paddle 2",
                                                                            "Paddle 3",
                                                                            "Paddle 4",
                                                                            "Touchpad"};
// Both axes of a stick share one name, so codes 0 and 1 both read "Left Stick" on screen, though
// sourceText still tells them apart as LeftX and LeftY.
constexpr std::array<std::string_view, gm::kPadAxisCount> kPadAxisShown{
    "Left Stick", "Left Stick", "Right Stick", "Right Stick", "Left Trigger", "Right Trigger"};

// A code past the end gives an empty name instead of reading outside the table; sourceText turns
// that into an empty string, which listJson leaves out.
template <std::size_t N>
std::string_view at(const std::array<std::string_view, N>& names, std::uint16_t code) {
    return code < N ? names[code] : std::string_view{};
}

// "LeftShift" -> "Left Shift": a space before each capital that follows a small letter.
std::string spacedWords(std::string_view name) {
    std::string out;
    for (std::size_t i = 0; i < name.size(); ++i) {
        // The casts are needed because isupper and islower are undefined for negative char values.
        // A capital after another capital or a digit gets no space, so "DPadUp" would become "DPad
        // Up".
        if (i > 0 && std::isupper(static_cast<unsigned char>(name[i])) &&
            std::islower(static_cast<unsigned char>(name[i - 1])))
            out += ' ';
        out += name[i];
    }
    return out;
}

std::string jsonString(std::string_view text) {
    std::string out = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            // Six characters of escape and the terminating zero take seven of the eight bytes.
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04x", static_cast<unsigned>(c));
            out += escape;
        } else {
            out += c;
        }
    }
    return out + "\"";
}

// An empty list gives "[]", which is how rebindingJson records that a button has lost all its
// sources.
std::string listJson(const std::vector<InputSource>& sources) {
    std::string out = "[";
    for (const InputSource& s : sources) {
        const std::string text = sourceText(s);
        if (text.empty()) continue;  // nothing can have parsed into it
        // Looks at the text rather than at a loop index, because skipped sources must not leave a
        // stray comma: the size is above 1 only once an entry follows the bracket.
        if (out.size() > 1) out += ", ";
        out += jsonString(text);
    }
    return out + "]";
}

std::string numberJson(float v) {
    char text[32];
    // For example 0.1f is written as 0.100000001 and 3 as plain 3.
    std::snprintf(text, sizeof text, "%.9g",
                  static_cast<double>(v));  // enough digits to read back the same float
    return text;
}

// The fields of `axis` that differ from `base`, as `"field": value` entries.
std::string axisFieldsJson(const gm::AxisBinding& axis, const gm::AxisBinding& base) {
    std::vector<std::string> fields;
    const auto list = [&](const char* name, const std::vector<InputSource>& now,
                          const std::vector<InputSource>& was) {
        // A changed list is written whole, not source by source. The three helpers add nothing for
        // an equal value, so an unchanged axis yields an empty string.
        if (now != was) fields.push_back(jsonString(name) + ": " + listJson(now));
    };
    const auto number = [&](const char* name, float now, float was) {
        if (now != was) fields.push_back(jsonString(name) + ": " + numberJson(now));
    };
    const auto flag = [&](const char* name, bool now, bool was) {
        if (now != was) fields.push_back(jsonString(name) + ": " + (now ? "true" : "false"));
    };
    list("positive", axis.positive, base.positive);
    list("negative", axis.negative, base.negative);
    list("analog", axis.analog, base.analog);
    number("sensitivity", axis.sensitivity, base.sensitivity);
    number("gravity", axis.gravity, base.gravity);
    flag("snap", axis.snap, base.snap);
    number("deadZone", axis.deadZone, base.deadZone);
    number("mouseScale", axis.mouseScale, base.mouseScale);
    number("padRate", axis.padRate, base.padRate);
    flag("look", axis.look, base.look);
    flag("vertical", axis.vertical, base.vertical);
    std::string out;
    for (const std::string& f : fields) out += (out.empty() ? "" : ", ") + f;
    return out;
}

// The action's list, made (empty) when `make` is set and the name is not bound yet; else nullptr then.
std::vector<InputSource>* listIn(gm::Bindings& bindings, const Action& action, bool make) {
    // The maps' operator[] and emplace need an owned key, hence the std::string made from the
    // view.
    const std::string name(action.binding);
    if (action.part == Part::Button) {
        const auto it = bindings.buttons.find(name);
        if (it != bindings.buttons.end()) return &it->second.sources;
        return make ? &bindings.buttons[name].sources : nullptr;
    }
    auto it = bindings.axes.find(name);
    if (it == bindings.axes.end()) {
        if (!make) return nullptr;
        // A fresh AxisBinding carries the type's default settings; only the half that the action
        // names is handed out to be filled.
        it = bindings.axes.emplace(name, gm::AxisBinding{}).first;
    }
    // The pointer leads into the bindings themselves, so edits through it take effect there; it
    // must not be used after its entry is erased.
    return action.part == Part::Positive ? &it->second.positive : &it->second.negative;
}

// Joins finished entries into one named JSON object: two entries a and b under "axes" give "axes":
// {a, b}.
std::string section(const char* name, const std::vector<std::string>& entries) {
    std::string out = jsonString(name) + ": {";
    for (std::size_t i = 0; i < entries.size(); ++i) out += (i ? ", " : "") + entries[i];
    return out + "}";
}

}  // namespace

// The span views the static table, so it stays valid for the whole run.
std::span<const Action> actions() {
    return kActions;
}

// Needs the exact id, case included, and gives nullptr for an unknown one. The pointer leads into
// the static table, so callers may keep it.
const Action* actionNamed(std::string_view id) {
    for (const Action& a : kActions)
        if (a.id == id) return &a;
    return nullptr;
}

// The read-only counterpart of listIn: it never adds a binding. nullptr means that the name is not
// bound at all, while a bound action that has lost its keys gives an empty list; keyboardText and
// firstName accept both.
const std::vector<InputSource>* sourcesOf(const gm::Bindings& bindings, const Action& action) {
    if (action.part == Part::Button) {
        const auto it = bindings.buttons.find(action.binding);
        return it == bindings.buttons.end() ? nullptr : &it->second.sources;
    }
    const auto it = bindings.axes.find(action.binding);
    if (it == bindings.axes.end()) return nullptr;
    return action.part == Part::Positive ? &it->second.positive : &it->second.negative;
}

// Mouse motion and the wheel do not count, so bindKey never replaces them and keyboardText does
// not list them.
bool isKeyboardOrMouse(const InputSource& source) {
    return source.kind == Kind::Key || source.kind == Kind::MouseButton;
}

bool isPad(const InputSource& source) {
    return source.kind == Kind::PadButton || source.kind == Kind::PadAxis;
}

// Wording for the player only. It ignores `inverted` and the axis of a mouse motion, so different
// sources can share a name; use sourceText where they must be told apart.
std::string displayName(const InputSource& source) {
    switch (source.kind) {
        case Kind::Key:
            return spacedWords(gm::keyName(static_cast<gm::Key>(source.code)));
        case Kind::MouseButton:
            switch (static_cast<gm::MouseButton>(source.code)) {
                case gm::MouseButton::Left:
                    return "Left Mouse";
                case gm::MouseButton::Right:
                    return "Right Mouse";
                case gm::MouseButton::Middle:
                    return "Middle Mouse";
                case gm::MouseButton::X1:
                    return "Mouse 4";
                case gm::MouseButton::X2:
                    return "Mouse 5";
            }
            return {};
        case Kind::MouseMotionX:
        case Kind::MouseMotionY:
            return "Mouse";
        case Kind::MouseWheel:
            return "Mouse Wheel";
        case Kind::PadButton:
            return std::string(at(kPadButtonShown, source.code));
        case Kind::PadAxis:
            return std::string(at(kPadAxisShown, source.code));
    }
    return {};
}

// Joins the keyboard and mouse sources in list order, for example "Left Shift / Left Mouse". A "-"
// stands for none, whether the list is missing, empty or holds only pad sources.
std::string keyboardText(const std::vector<InputSource>* sources) {
    std::string out;
    if (sources)
        for (const InputSource& s : *sources)
            if (isKeyboardOrMouse(s)) out += (out.empty() ? "" : " / ") + displayName(s);
    return out.empty() ? "-" : out;
}

// `which` chooses the kind of device, such as isPad or isKeyboardOrMouse. List order decides
// between several matches, and "-" means that none was found.
std::string firstName(const std::vector<InputSource>* sources, bool (*which)(const InputSource&)) {
    if (sources)
        for (const InputSource& s : *sources)
            if (which(s)) return displayName(s);
    return "-";
}

// Builds the binding name, device and part joined by a colon, with a leading minus when inverted:
// pad axis code 1 with `inverted` set gives "-pad:LeftY".
std::string sourceText(const InputSource& source) {
    std::string_view device, name;
    switch (source.kind) {
        case Kind::Key:
            device = "key", name = gm::keyName(static_cast<gm::Key>(source.code));
            break;
        case Kind::MouseButton:
            device = "mouse", name = at(kMouseButtonNames, source.code);
            break;
        case Kind::MouseMotionX:
            device = "mouse", name = "X";
            break;
        case Kind::MouseMotionY:
            device = "mouse", name = "Y";
            break;
        case Kind::MouseWheel:
            device = "mouse", name = "Wheel";
            break;
        case Kind::PadButton:
            device = "pad", name = at(kPadButtonNames, source.code);
            break;
        case Kind::PadAxis:
            device = "pad", name = at(kPadAxisNames, source.code);
            break;
    }
    // Checked before the device is added, so that a source without a name gives an empty string
    // and not a bare "pad:".
    if (name.empty()) return {};
    return (source.inverted ? "-" : "") + std::string(device) + ":" + std::string(name);
}

// Writes only what differs from Bindings::defaults(), so untouched bindings are absent from the
// result, and unchanged bindings as a whole give "{}".
std::string rebindingJson(const gm::Bindings& bindings) {
    const gm::Bindings base = gm::Bindings::defaults();
    std::vector<std::string> buttons, axes;
    for (const auto& [name, button] : bindings.buttons) {
        const auto was = base.buttons.find(name);
        // The end() test must come first, since `was` may only be followed when the name exists in
        // the defaults. A changed button is written with its full list of sources.
        if (was == base.buttons.end() || was->second.sources != button.sources)
            buttons.push_back(jsonString(name) + ": " + listJson(button.sources));
    }
    for (const auto& [name, axis] : bindings.axes) {
        const auto was = base.axes.find(name);
        // An axis unknown to the defaults is compared with a plain AxisBinding, so only the
        // settings that were moved from the type's own defaults are listed.
        const std::string fields =
            axisFieldsJson(axis, was == base.axes.end() ? gm::AxisBinding{} : was->second);
        // A new axis is written even when it has only default fields, so that it exists after a restart.
        if (!fields.empty() || was == base.axes.end())
            axes.push_back(jsonString(name) + ": {" + fields + "}");
    }
    std::string out = "{";
    if (!axes.empty()) out += section("axes", axes);
    // The comma is needed only when the axes section was written before it.
    if (!buttons.empty()) out += (axes.empty() ? "" : ", ") + section("buttons", buttons);
    return out + "}";
}

// Gives the key to one action and takes it from the other actions of the table, returning the
// labels of those that lost it. If Jump has Space and pad A, and Reload has R, binding R to Jump
// leaves Jump with R and pad A, Reload without R, and returns "Reload". Bindings that no action in
// the table names keep the key.
std::vector<std::string_view> bindKey(gm::Bindings& bindings, const Action& action, gm::Key key) {
    const InputSource source{Kind::Key, static_cast<std::uint16_t>(key), false};
    std::vector<std::string_view> losers;
    for (const Action& other : kActions) {
        // Searches without creating, since an entry made here would count as new in rebindingJson
        // and be written out.
        std::vector<InputSource>* list = listIn(bindings, other, false);
        if (!list) continue;
        // std::remove only moves the kept sources forward and returns their new end; the erase
        // below does the shortening. An unchanged end means that this action did not use the key.
        const auto end = std::remove(list->begin(), list->end(), source);
        if (end == list->end()) continue;
        list->erase(end, list->end());
        // The action's own list is cleared of the key too, but it is not reported as a loser.
        // Without that clearing, binding R to a list of Space and R would leave R in it twice.
        if (other.id != action.id) losers.push_back(other.label);
    }
    // With `make` set listIn never returns nullptr, so the result can be dereferenced directly.
    std::vector<InputSource>& own = *listIn(bindings, action, true);
    const auto first = std::find_if(own.begin(), own.end(), isKeyboardOrMouse);
    // Only the first keyboard or mouse source gives way; further ones and the pad's stay. With
    // none present, the key goes to the front, ahead of the pad's sources.
    if (first != own.end()) {
        *first = source;
    } else {
        own.insert(own.begin(), source);
    }
    return losers;
}

}  // namespace controls
