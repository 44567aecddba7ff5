#include "host/level/LevelJson.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "host/level/LevelNames.h"

namespace gm::level {

namespace {

// Thrown from inside the parse, so that it stops at the first problem.
struct Refused {
    std::string problem;
};

// nlohmann's texts begin "[json.exception.parse_error.101] ": the bracket says nothing to a designer.
std::string libraryText(const Json::exception& e) {
    std::string what = e.what();
    if (what.starts_with("[json.exception.")) {
        if (auto end = what.find("] "); end != std::string::npos) what.erase(0, end + 2);
    }
    return escaped(what);
}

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
    // The keys of the objects being read, innermost last, and where each object's keys begin: objects
    // are small, so a look along the innermost one's keys beats a set (and allocates nothing for the
    // usual short key).
    std::vector<std::string> keys;
    std::vector<std::size_t> starts;
    std::size_t values = 0;
    auto onEvent = [&](int depth, Json::parse_event_t event, Json& parsed) {
        switch (event) {
            case Json::parse_event_t::object_start:
            case Json::parse_event_t::array_start:
                // The parser itself does not recurse, but everything after it walks the tree.
                if (depth >= kMaxLevelNesting)
                    throw Refused{"lists and objects nest more than " + std::to_string(kMaxLevelNesting) +
                                  " deep, the most a level file may"};
                if (event == Json::parse_event_t::object_start) starts.push_back(keys.size());
                [[fallthrough]];
            case Json::parse_event_t::value:
                if (++values > kMaxLevelValues)
                    throw Refused{"more than " + std::to_string(kMaxLevelValues) +
                                  " values, the most a level file may hold"};
                break;
            case Json::parse_event_t::object_end:
                keys.resize(starts.back());
                starts.pop_back();
                break;
            case Json::parse_event_t::key: {
                const std::string& key = parsed.get_ref<const std::string&>();
                if (std::find(keys.begin() + static_cast<std::ptrdiff_t>(starts.back()), keys.end(), key) !=
                    keys.end())
                    throw Refused{"the key " + inQuotes(key) + " is given twice in one object"};
                keys.push_back(key);
                break;
            }
            default:
                break;
        }
        return true;
    };
    try {
        return Json::parse(text.begin(), text.end(), onEvent);
    } catch (const Json::parse_error& e) {
        *error = file + ": syntax error at byte " + std::to_string(e.byte) + " (" + libraryText(e) + ")";
    } catch (const Refused& r) {
        *error = file + ": " + r.problem;
    } catch (const Json::exception& e) {  // out_of_range.406: a number too large even for a double
        *error = file + ": " + libraryText(e);
    } catch (const std::exception& e) {  // memory: not expected within the limits above
        *error = file + ": cannot be read (" + escaped(e.what()) + ")";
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
