#pragma once
// Reading the text of a level file into JSON, shared by the level reader and the formatter. Keys keep
// the order of the file, so errors and the formatter follow the designer's order.

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace gm::level {

using Json = nlohmann::ordered_json;

// The parsed text; nullopt with *error set to one line "file: problem" on a syntax error (with its
// byte position) or a key given twice in one object (JSON readers keep one of the two, silently).
std::optional<Json> parseLevelJson(std::string_view text, const std::string& fileName, std::string* error);

}  // namespace gm::level
