#include "host/level/LevelFormat.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>

#include "host/level/LevelJson.h"
#include "host/level/LevelNames.h"

namespace gm {

namespace {

using level::Json;

// Where a value stands in a level file: what decides its key order and whether it must break.
enum class Place {
    Structure,  // a file's root, an object, a component, an override: keys in the fixed order
    EntryList,  // "objects", "children", "components", "overrides": one entry per line
    Plain,      // everything else, field values included: written as the designer ordered it
};

constexpr std::array<std::string_view, 18> kKeyOrder = {
    "//",        "id",       "template", "name", "tag",     "layer", "active", "keepAcrossLoads",
    "position",  "rotation", "scale",    "type", "enabled", "path",  "fields", "components",
    "overrides", "children"};

bool isEntryList(std::string_view key) {
    return key == "objects" || key == "children" || key == "components" || key == "overrides";
}

Place placeOf(Place parent, std::string_view key) {
    if (parent != Place::Structure) return Place::Plain;
    if (isEntryList(key)) return Place::EntryList;
    return key == "object" ? Place::Structure : Place::Plain;
}

std::size_t rank(std::string_view key) {
    auto it = std::find(kKeyOrder.begin(), kKeyOrder.end(), key);
    return static_cast<std::size_t>(it - kKeyOrder.begin());  // unknown keys last, in file order
}

std::vector<Json::const_iterator> orderedKeys(const Json& object, Place place) {
    std::vector<Json::const_iterator> keys;
    for (auto it = object.begin(); it != object.end(); ++it) keys.push_back(it);
    if (place == Place::Structure)
        std::stable_sort(keys.begin(), keys.end(),
                         [](auto a, auto b) { return rank(a.key()) < rank(b.key()); });
    return keys;
}

// The game reads level numbers as 32-bit floats, so a real is written in the shortest form that reads
// back as the same float: a machine-written 15.600000000000001 becomes 15.6. It stays a real ("2.0").
std::string real(double d) {
    const float f = static_cast<float>(d);
    if (!std::isfinite(f)) return Json(d).dump();
    char buffer[32];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, f).ptr;
    std::string s(buffer, end);
    if (s.find_first_of(".e") == std::string::npos) s += ".0";
    return s;
}

std::string scalar(const Json& j) {
    if (j.is_number_float()) return real(j.get<double>());
    return j.dump(-1, ' ', false, Json::error_handler_t::strict);
}

Place elementPlace(Place list) {
    return list == Place::EntryList ? Place::Structure : Place::Plain;
}

std::string oneLine(const Json& j, Place place) {
    if (j.is_array()) {
        std::string s = "[";
        for (std::size_t i = 0; i < j.size(); ++i) s += (i ? ", " : "") + oneLine(j[i], elementPlace(place));
        return s + "]";
    }
    if (j.is_object()) {
        std::string s = "{";
        bool first = true;
        for (auto it : orderedKeys(j, place)) {
            s += (first ? "" : ", ") + scalar(Json(it.key())) + ": " +
                 oneLine(it.value(), placeOf(place, it.key()));
            first = false;
        }
        return s + "}";
    }
    return scalar(j);
}

bool mustBreak(const Json& j, Place place) {
    if (place == Place::EntryList) return !j.empty();
    if (place != Place::Structure || !j.is_object()) return false;
    for (auto it = j.begin(); it != j.end(); ++it)
        if (mustBreak(it.value(), placeOf(place, it.key()))) return true;
    return false;
}

void write(std::string& out, const Json& j, Place place, std::size_t indent, std::size_t column,
           bool isRoot) {
    if (!j.is_structured() || j.empty()) {
        out += oneLine(j, place);
        return;
    }
    if (!isRoot && !mustBreak(j, place)) {
        std::string line = oneLine(j, place);
        if (column + line.size() <= kLevelLineWidth) {
            out += line;
            return;
        }
    }
    const std::string pad(indent + 2, ' ');
    if (j.is_array()) {
        out += "[\n";
        for (std::size_t i = 0; i < j.size(); ++i) {
            out += pad;
            write(out, j[i], elementPlace(place), indent + 2, pad.size(), false);
            out += i + 1 < j.size() ? ",\n" : "\n";
        }
        out += std::string(indent, ' ') + "]";
        return;
    }
    out += "{\n";
    const auto keys = orderedKeys(j, place);
    for (std::size_t i = 0; i < keys.size(); ++i) {
        const std::string key = scalar(Json(keys[i].key())) + ": ";
        out += pad + key;
        write(out, keys[i].value(), placeOf(place, keys[i].key()), indent + 2, pad.size() + key.size(),
              false);
        out += i + 1 < keys.size() ? ",\n" : "\n";
    }
    out += std::string(indent, ' ') + "}";
}

}  // namespace

std::optional<std::string> formatLevelText(std::string_view text, const std::string& fileName,
                                           std::string* error) {
    std::optional<Json> doc = level::parseLevelJson(text, fileName, error);
    if (!doc) return std::nullopt;
    std::string out;
    try {
        write(out, *doc, Place::Structure, 0, 0, true);
    } catch (const Json::exception& e) {  // not expected: the reader has checked the text already
        *error = level::escaped(fileName) + ": " + level::escaped(e.what());
        return std::nullopt;
    }
    out += "\n";
    return out;
}

}  // namespace gm
