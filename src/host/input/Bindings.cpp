/*
 * Holds the default input bindings and lays JSON binding data over an existing set.
 * Bindings::apply parses the text, walks its sections and hands each entry to applyAxis or
 * sourcesAt, which check every value before storing it. A problem found on the way is thrown as a
 * Refusal carrying the path of the offending entry, and apply turns it into an error string. The
 * defaults take the same route, starting from an empty set.
 */
#include "host/input/Bindings.h"

#include <cassert>
#include <cmath>
#include <nlohmann/json.hpp>

#include "host/core/Log.h"

namespace gm {

namespace {

using Json = nlohmann::json;

// Keyboard and mouse first, then the gamepad. The "X360_" names are the gamepad test driver's. The
// weapon switch reads "Weapon 1".."Weapon 9" (keys 1..9), "Next Weapon" / "Previous Weapon" (the
// pad's bumpers) and the wheel ("Mouse ScrollWheel"). "Navigate X" and "Navigate Y" move a menu's
// focus (UiSystem).
constexpr std::string_view kDefaultBindings = R"({
  "axes": {
    "Horizontal": { "positive": ["key:D", "key:Right"], "negative": ["key:A", "key:Left"], "analog": ["pad:LeftX"] },
    "Vertical":   { "positive": ["key:W", "key:Up"], "negative": ["key:S", "key:Down"], "analog": ["pad:LeftY"] },
    "Mouse X": { "analog": ["mouse:X", "pad:RightX"], "padRate": 90, "look": true },
    "Mouse Y": { "analog": ["mouse:Y", "pad:RightY"], "padRate": 90, "look": true, "vertical": true },
    "Mouse ScrollWheel": { "analog": ["mouse:Wheel"] },
    "Navigate X": { "positive": ["key:Right", "pad:DPadRight"], "negative": ["key:Left", "pad:DPadLeft"], "analog": ["pad:LeftX"] },
    "Navigate Y": { "positive": ["key:Up", "pad:DPadUp"], "negative": ["key:Down", "pad:DPadDown"], "analog": ["pad:LeftY"] },
    "X360_LStickX": { "analog": ["pad:LeftX"] },
    "X360_LStickY": { "analog": ["pad:LeftY"] },
    "X360_RStickX": { "analog": ["pad:RightX"] },
    "X360_RStickY": { "analog": ["pad:RightY"] },
    "X360_DPadX": { "positive": ["pad:DPadRight"], "negative": ["pad:DPadLeft"], "sensitivity": 1000, "gravity": 1000 },
    "X360_DPadY": { "positive": ["pad:DPadUp"], "negative": ["pad:DPadDown"], "sensitivity": 1000, "gravity": 1000 },
    "X360_Triggers": { "analog": ["pad:RightTrigger", "-pad:LeftTrigger"], "deadZone": 0.05 }
  },
  "buttons": {
    "Fire1": ["mouse:Left", "pad:RightTrigger"],
    "Fire2": ["mouse:Right", "pad:LeftTrigger"],
    "Fire3": ["mouse:Middle"],
    "Jump": ["key:Space", "pad:A"],
    "Run": ["key:LeftShift", "pad:LeftStick"],
    "Reload": ["key:R", "pad:X"],
    "Inspect": ["key:F", "pad:RightStick"],
    "Turn180": ["key:Q", "pad:B"],
    "NightVision": ["key:N", "pad:Y"],
    "Pause": ["key:Escape", "pad:Start"],
    "Use": ["key:E", "pad:DPadUp"],
    "Submit": ["key:Return", "key:Space", "pad:A"],
    "Cancel": ["key:Escape", "pad:B"],
    "Weapon 1": ["key:1"], "Weapon 2": ["key:2"], "Weapon 3": ["key:3"], "Weapon 4": ["key:4"],
    "Weapon 5": ["key:5"], "Weapon 6": ["key:6"], "Weapon 7": ["key:7"], "Weapon 8": ["key:8"],
    "Weapon 9": ["key:9"],
    "Next Weapon": ["pad:RightShoulder"], "Previous Weapon": ["pad:LeftShoulder"],
    "X360_A": ["pad:A"], "X360_B": ["pad:B"], "X360_X": ["pad:X"], "X360_Y": ["pad:Y"],
    "X360_LBumper": ["pad:LeftShoulder"], "X360_RBumper": ["pad:RightShoulder"],
    "X360_Back": ["pad:Back"], "X360_Start": ["pad:Start"],
    "X360_LStickClick": ["pad:LeftStick"], "X360_RStickClick": ["pad:RightStick"]
  }
})";

// Thrown by the helpers below and caught in Bindings::apply, which hands `why` to the caller. It
// does not derive from std::exception, so a new caller of the helpers needs its own handler for
// it.
struct Refusal {
    std::string why;
};

// Rebinding data comes from the settings store, which anyone can edit: these caps keep a damaged or
// hostile value from costing more than a glance. The defaults use 14 axes, 34 buttons, 3 sources a
// list and a depth of 4 (object, section, axis, source list).
constexpr std::size_t kMaxBytes = 64 * 1024;
constexpr int kMaxDepth = 8;
constexpr std::size_t kMaxNames = 256;   // axes or buttons, per section
constexpr std::size_t kMaxSources = 32;  // per list

std::string inQuotes(std::string_view text) {
    return "\"" + printable(text) + "\"";
}

// Reads one source list, or throws at the first bad entry. `path` names the list in messages: the
// second entry of Jump is reported as "buttons.Jump[1]". An empty list is accepted and gives no
// sources.
std::vector<InputSource> sourcesAt(const Json& list, const std::string& path, bool analog) {
    if (!list.is_array()) throw Refusal{path + ": expects a list of source names"};
    if (list.size() > kMaxSources)
        throw Refusal{path + ": " + std::to_string(list.size()) + " sources, more than the " +
                      std::to_string(kMaxSources) + " a list may hold"};
    std::vector<InputSource> out;
    for (std::size_t i = 0; i < list.size(); ++i) {
        const std::string at = path + "[" + std::to_string(i) + "]";
        // Checked here because get<std::string>() on another type would throw the library's own
        // error, which lacks the path.
        if (!list[i].is_string()) throw Refusal{at + ": expects a source name such as \"key:Space\""};
        const std::string text = list[i].get<std::string>();
        const std::optional<InputSource> source = parseInputSource(text);
        if (!source) throw Refusal{at + ": unknown input source " + inQuotes(text)};
        // An analog list takes motion and pad axes. A held list takes whatever is neither motion
        // nor inverted, so a pad axis may stand in both: the defaults use "pad:RightTrigger" for
        // Fire1 and for X360_Triggers, but "-pad:LeftTrigger" in the analog list only.
        const bool fits = analog ? (source->isMotion() || source->kind == InputSource::Kind::PadAxis)
                                 : (!source->inverted && !source->isMotion());
        if (!fits)
            throw Refusal{at + ": " + inQuotes(text) + " " +
                          (analog ? "is a button; list it under positive or negative"
                                  : "cannot be held like a button")};
        out.push_back(*source);
    }
    return out;
}

// Accepts numbers from `low` to `high`; `high` itself is allowed, `low` only with lowIncluded. So
// 0 is refused for sensitivity but accepted for deadZone. The test runs on the double, before
// narrowing, so a value beyond the range of float is refused instead of being converted.
float numberAt(const Json& value, const std::string& path, float low, bool lowIncluded, float high) {
    if (!value.is_number()) throw Refusal{path + ": expects a number"};
    const double v = value.get<double>();
    if (!std::isfinite(v) || v > high || v < low || (!lowIncluded && v == low))
        throw Refusal{path + ": " + std::to_string(v) + " is out of range"};
    return static_cast<float>(v);
}

// Changes only the fields that are present; the others keep what the axis already had. A source
// list replaces the old one whole. Fields are stored as they are met, so a refusal can leave
// `axis` half updated: pass one that can be thrown away, as apply does with its copy.
void applyAxis(AxisBinding& axis, const Json& fields, const std::string& path) {
    if (!fields.is_object()) throw Refusal{path + ": expects an object of axis fields"};
    constexpr float kHuge = 1e6f;
    for (const auto& [field, value] : fields.items()) {
        const std::string at = path + "." + printable(field);
        if (field == "positive") {
            axis.positive = sourcesAt(value, at, false);
        } else if (field == "negative") {
            axis.negative = sourcesAt(value, at, false);
        } else if (field == "analog") {
            axis.analog = sourcesAt(value, at, true);
        } else if (field == "sensitivity") {
            axis.sensitivity = numberAt(value, at, 0, false, kHuge);
        } else if (field == "gravity") {
            axis.gravity = numberAt(value, at, 0, false, kHuge);
        } else if (field == "deadZone") {
            // Zero is allowed, and the upper bound stays below 1.
            axis.deadZone = numberAt(value, at, 0, true, 0.99f);
        } else if (field == "mouseScale") {
            // The one axis number that may be negative.
            axis.mouseScale = numberAt(value, at, -kHuge, true, kHuge);
        } else if (field == "padRate") {
            axis.padRate = numberAt(value, at, 0, true, kHuge);
        } else if (field == "snap" || field == "look" || field == "vertical") {
            // Needs a JSON boolean: 0 or 1 is refused. The three flags share this check, and the
            // line below picks the member to set.
            if (!value.is_boolean()) throw Refusal{at + ": expects true or false"};
            (field == "snap" ? axis.snap : field == "look" ? axis.look : axis.vertical) = value.get<bool>();
        } else {
            // A misspelt field refuses the whole document instead of being skipped without notice.
            throw Refusal{at + ": unknown axis field"};
        }
    }
}

}  // namespace

Bindings Bindings::defaults() {
    Bindings out;
    std::string error;
    // Only the assert reads `ok`, and it vanishes when NDEBUG is defined, hence maybe_unused.
    [[maybe_unused]] const bool ok = out.apply(kDefaultBindings, &error);
    assert(ok && "the built-in bindings must parse: fix kDefaultBindings");
    return out;
}

// Lays `json` over the current bindings, all or nothing. On defaults, {"buttons": {"Jump":
// ["key:E"]}} leaves Jump with E alone, without Space or the pad's A, and every other name as it
// was; {} succeeds and changes nothing. `error` may be null and is written only on failure.
bool Bindings::apply(std::string_view json, std::string* error) {
    // All edits go to this copy, which replaces *this only after the last entry has passed, so
    // each early return leaves the bindings untouched.
    Bindings next = *this;
    try {
        // Tested before parsing, so an oversized text costs no parse; exactly 65536 bytes still
        // pass.
        if (json.size() > kMaxBytes)
            throw Refusal{std::to_string(json.size()) + " bytes, more than the " + std::to_string(kMaxBytes) +
                          " that are read"};
        // Refused while parsing, before a deep value is built (and torn down) at all.
        const auto depthCap = [](int depth, Json::parse_event_t, const Json&) {
            // The parser passes 0 for the outermost value and adds one for each container around a
            // value, so a source name in an axis list arrives at depth 4. The exception leaves
            // through Json::parse and ends in the Refusal handler below.
            if (depth > kMaxDepth)
                throw Refusal{"nested deeper than " + std::to_string(kMaxDepth) + " levels"};
            // True keeps the value; false would make the parser drop it silently.
            return true;
        };
        const Json data = Json::parse(json, depthCap);
        if (!data.is_object()) throw Refusal{"expects an object with \"axes\" and/or \"buttons\""};
        for (const auto& [section, entries] : data.items()) {
            if (section != "axes" && section != "buttons")
                throw Refusal{printable(section) + ": unknown section"};
            if (!entries.is_object()) throw Refusal{section + ": expects an object of names"};
            // Counts the names in this document, not those already bound.
            if (entries.size() > kMaxNames)
                throw Refusal{section + ": " + std::to_string(entries.size()) + " names, more than the " +
                              std::to_string(kMaxNames) + " that are read"};
            for (const auto& [name, value] : entries.items()) {
                if (name.empty()) throw Refusal{section + ": a name is empty"};
                const std::string path = section + "." + printable(name);
                if (section == "axes") {
                    // operator[] adds a name not bound before, which is how defaults() fills an
                    // empty set. An existing axis is edited in place.
                    applyAxis(next.axes[name], value, path);
                } else {
                    // Unlike an axis, a button has its whole source list replaced.
                    next.buttons[name].sources = sourcesAt(value, path, false);
                }
            }
        }
    } catch (const Json::parse_error& e) {
        // parse_error derives from Json::exception, so its handler must come first or the byte
        // position would be lost.
        if (error) *error = "malformed JSON at byte " + std::to_string(e.byte) + ": " + e.what();
        return false;
    } catch (const Json::exception& e) {
        // A number too large for a double ("1e999") and any other refusal of the JSON library.
        if (error) *error = e.what();
        return false;
    } catch (const Refusal& r) {
        if (error) *error = r.why;
        return false;
    }
    *this = std::move(next);
    return true;
}

}  // namespace gm
