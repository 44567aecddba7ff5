#include "host/level/LevelJson.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <unordered_set>
#include <vector>

#include "host/level/LevelNames.h"

namespace gm::level {

namespace {

// nlohmann's texts begin "[json.exception.parse_error.101] ": the bracket says nothing to a designer.
std::string libraryText(const std::exception& e) {
    std::string what = e.what();
    if (what.starts_with("[json.exception.")) {
        if (auto end = what.find("] "); end != std::string::npos) what.erase(0, end + 2);
    }
    return escaped(what);
}

// Builds the tree as the parser reads, checking each limit on the way and stopping at the first
// problem. (The library's own builder with a callback looks along a whole list after each object in
// it, which makes a long list of objects quadratic.)
class Builder {
public:
    using Object = Json::object_t;

    Json root;
    std::string problem;  // set when refused

    bool null() { return add(Json()); }
    bool boolean(bool b) { return add(Json(b)); }
    bool number_integer(Json::number_integer_t n) { return add(Json(n)); }
    bool number_unsigned(Json::number_unsigned_t n) { return add(Json(n)); }
    bool number_float(Json::number_float_t n, const std::string&) { return add(Json(n)); }
    bool string(std::string& s) { return add(Json(std::move(s))); }
    bool binary(Json::binary_t&) { return refuse("binary data is no level data"); }
    bool start_object(std::size_t) { return open(Json::object(), true); }
    bool start_array(std::size_t) { return open(Json::array(), false); }
    bool end_object() { return close(); }
    bool end_array() { return close(); }

    // A key given twice is refused (JSON readers keep one of the two, silently). Objects are small,
    // so the innermost one's keys are looked along; past a few, a set takes over, so that a hostile
    // object of a million keys is not quadratic.
    bool key(std::string& k) {
        Open& o = open_.back();
        bool twice;
        if (o.many) {
            twice = !o.many->insert(k).second;
        } else {
            twice = std::find(keys_.begin() + static_cast<std::ptrdiff_t>(o.firstKey), keys_.end(), k) !=
                    keys_.end();
            keys_.push_back(k);
            if (!twice && keys_.size() - o.firstKey > kLookAlong)
                o.many = std::make_unique<std::unordered_set<std::string>>(
                    keys_.begin() + static_cast<std::ptrdiff_t>(o.firstKey), keys_.end());
        }
        if (twice) return refuse("the key " + inQuotes(k) + " is given twice in one object");
        key_ = std::move(k);
        return true;
    }

    bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception& e) {
        if (dynamic_cast<const Json::parse_error*>(&e))
            return refuse("syntax error at byte " + std::to_string(position) + " (" + libraryText(e) + ")");
        return refuse(libraryText(e));  // out_of_range.406: a number too large even for a double
    }

private:
    static constexpr std::size_t kLookAlong = 16;

    struct Open {
        Json* value;
        std::size_t firstKey = 0;  // in keys_, for an object
        std::unique_ptr<std::unordered_set<std::string>> many;
    };

    bool refuse(std::string why) {
        if (problem.empty()) problem = std::move(why);
        return false;
    }

    // Places a value in the innermost open list or object (under the key just read).
    Json* place(Json&& v) {
        if (open_.empty()) {
            root = std::move(v);
            return &root;
        }
        Json& parent = *open_.back().value;
        if (parent.is_array()) {
            auto& list = parent.get_ref<Json::array_t&>();
            list.push_back(std::move(v));
            return &list.back();
        }
        auto& object = parent.get_ref<Object&>();  // the key is new: checked in key()
        object.emplace_back(std::move(key_), std::move(v));
        return &object.back().second;
    }

    bool counted() {
        if (++values_ <= kMaxLevelValues) return true;
        return refuse("more than " + std::to_string(kMaxLevelValues) +
                      " values, the most a level file may hold");
    }

    bool add(Json&& v) {
        if (!counted()) return false;
        place(std::move(v));
        return true;
    }

    bool open(Json&& v, bool object) {
        // The parser itself does not recurse, but everything after it walks the tree.
        if (open_.size() >= static_cast<std::size_t>(kMaxLevelNesting))
            return refuse("lists and objects nest more than " + std::to_string(kMaxLevelNesting) +
                          " deep, the most a level file may");
        if (!counted()) return false;
        Json* placed = place(std::move(v));
        open_.push_back({placed, object ? keys_.size() : 0, nullptr});
        return true;
    }

    bool close() {
        if (open_.back().value->is_object()) keys_.resize(open_.back().firstKey);
        open_.pop_back();
        return true;
    }

    std::vector<Open> open_;
    std::vector<std::string> keys_;  // of the open objects, innermost last
    std::string key_;
    std::size_t values_ = 0;
};

}  // namespace

std::optional<Json> parseLevelJson(std::string_view text, const std::string& fileName, std::string* error) {
    const std::string file = escaped(fileName);
    // The text goes to the parser as a range, so a NUL would be read as a syntax error at best; a level
    // file is text, and a NUL in it means something else was written into it.
    if (const void* nul = std::memchr(text.data(), '\0', text.size())) {
        *error = file + ": a NUL byte at byte " +
                 std::to_string(static_cast<const char*>(nul) - text.data()) +
                 " (a level file is text; nothing after a NUL is read)";
        return std::nullopt;
    }
    Builder builder;
    try {
        if (Json::sax_parse(text.begin(), text.end(), &builder)) return std::move(builder.root);
        *error = file + ": " + builder.problem;
    } catch (const std::exception& e) {  // memory: not expected within the limits above
        *error = file + ": cannot be read (" + libraryText(e) + ")";
    }
    return std::nullopt;
}

std::string shownJson(const Json& j) {
    constexpr std::size_t kShown = 60;
    std::string s = j.dump(-1, ' ', true, Json::error_handler_t::replace);
    if (s.size() > kShown) s = s.substr(0, kShown) + "...";
    return s;
}

}  // namespace gm::level
