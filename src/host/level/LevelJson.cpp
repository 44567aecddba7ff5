#include "host/level/LevelJson.h"

#include <set>
#include <vector>

namespace gm::level {

namespace {

struct DuplicateKey {
    std::string key;
};

}  // namespace

std::optional<Json> parseLevelJson(std::string_view text, const std::string& fileName, std::string* error) {
    // One set of keys per object being read; the callback sees every key before its value.
    std::vector<std::set<std::string>> open;
    auto onEvent = [&](int, Json::parse_event_t event, Json& parsed) {
        switch (event) {
            case Json::parse_event_t::object_start:
                open.emplace_back();
                break;
            case Json::parse_event_t::object_end:
                open.pop_back();
                break;
            case Json::parse_event_t::key:
                if (!open.back().insert(parsed.get<std::string>()).second)
                    throw DuplicateKey{parsed.get<std::string>()};
                break;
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
