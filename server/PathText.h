#pragma once

// Reading the board's request paths: percent decoding, UTF-8 checking, field cleaning and numbers.
// Every function takes outside input and reports failure by an empty optional, never by throwing.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace gm::board {

// "+" becomes a space and "%xx" (either case of hex digit) the byte xx. A "%" not followed by two hex
// digits, or a result that is not valid UTF-8, gives nothing.
std::optional<std::string> decodeSegment(std::string_view raw);

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool isValidUtf8(std::string_view text);

// A field as stored: "|" and every control character (C0, DEL and C1) removed, so a stored field can
// never split a reply line or start a new one; spaces at both ends trimmed. The input must be valid
// UTF-8 (decodeSegment's output).
std::string cleanField(std::string_view text);

// A decimal whole number, optionally signed with "-" or "+", that fits in 32 bits; nothing else.
std::optional<std::int32_t> parseInt32(std::string_view text);

}  // namespace gm::board
