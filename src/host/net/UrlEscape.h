#pragma once
// The escaping the game applies to a text it puts into a web address (a player name in a
// leaderboard path). Pure and thread-safe.

#include <string>
#include <string_view>

namespace gm {

// Escapes `text` (UTF-8) byte by byte: a space becomes "+"; bytes below 0x21 or above 0x7E and the
// 25 marks @ & ; : < > = ? " ' / \ ! # % + $ , { } | ^ [ ] ` become "%" and two lower-case hex
// digits; letters, digits and ( ) * - . _ ~ stay as they are. An empty text stays empty.
std::string escapeUrl(std::string_view text);

}  // namespace gm
