#pragma once
// Reading the text of a level file into JSON, shared by the level reader and the formatter. Keys keep
// the order of the file, so errors and the formatter follow the designer's order.

#include <cstddef>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace gm::level {

using Json = nlohmann::ordered_json;

// The limits of one level file's text, held by the game and the formatter alike. A file past one is
// refused whole, before more of it is built than the limit allows, with a line naming the limit.
inline constexpr std::size_t kMaxLevelFileBytes = std::size_t{16} << 20;  // 16 MiB
inline constexpr int kMaxLevelNesting = 256;               // lists and objects inside each other
inline constexpr std::size_t kMaxLevelValues = 1'000'000;  // numbers, strings, lists, objects, ...

// The parsed text; nullopt with *error set to one line "file: problem" on a syntax error (with its
// byte position), a NUL byte anywhere, a number too large for any reader, a key given twice in one
// object (JSON readers keep one of the two, silently), or text past one of the limits above. Throws
// nothing: every error of the JSON library becomes such a line.
std::optional<Json> parseLevelJson(std::string_view text, const std::string& fileName, std::string* error);

// A value for an error line: compact JSON, with every byte that is not plain ASCII escaped, and cut
// after a few dozen characters so that a line never carries a whole list or object.
std::string shownJson(const Json& j);

}  // namespace gm::level
