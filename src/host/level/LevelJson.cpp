#include "host/level/LevelJson.h"

#include <algorithm>
#include <vector>

namespace gm::level {

namespace {

struct DuplicateKey {
    std::string key;
};

}  // namespace

std::optional<Json> parseLevelJson(std::string_view text, const std::string& fileName, std::string* error) {
    // The keys of the objects being read, innermost last, and where each object's keys begin: objects
    // are small, so a look along the innermost one's keys beats a set (and allocates nothing for the
    // usual short key).
    std::vector<std::string> keys;
    std::vector<std::size_t> starts;
    auto onEvent = [&](int, Json::parse_event_t event, Json& parsed) {
        switch (event) {
            case Json::parse_event_t::object_start:
                starts.push_back(keys.size());
                break;
            case Json::parse_event_t::object_end:
                keys.resize(starts.back());
                starts.pop_back();
                break;
            case Json::parse_event_t::key: {
                const std::string& key = parsed.get_ref<const std::string&>();
                if (std::find(keys.begin() + static_cast<std::ptrdiff_t>(starts.back()), keys.end(), key) !=
                    keys.end())
                    throw DuplicateKey{key};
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
        std::string what = e.what();
        // nlohmann's text is "[json.exception.parse_error.101] parse error at line 1, column 5: ..."
        if (auto at = what.find("parse error"); at != std::string::npos) what = what.substr(at);
        *error = fileName + ": syntax error at byte " + std::to_string(e.byte) + " (" + what + ")";
    } catch (const DuplicateKey& d) {
        *error = fileName + ": the key \"" + d.key + "\" is given twice in one object";
    } catch (const Json::exception& e) {
        *error = fileName + ": " + e.what();
    }
    return std::nullopt;
}

}  // namespace gm::level
