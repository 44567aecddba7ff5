#pragma once

// The boards a server keeps and the codes that reach them, read from a codes file:
//
//   # name   write code              read code
//   friends  k3J9wq2LmZp0aXv7Tt1uQe  r8Yd2cN5fHs0LbW1gKx4Vo
//
// One board a line, fields separated by spaces or tabs, "#" starts a comment line. The write code
// adds and deletes entries, the read code lists them; every code is distinct from every other.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace gm::board {

struct BoardCodes {
    std::string name;       // 1..32 letters, digits, "-", "_", "."; names the board in logs and the db
    std::string writeCode;  // 1..64 of the same characters; a secret, never logged
    std::string readCode;   // 1..64 of the same characters
};

inline constexpr std::size_t kMaxCodesFileBytes = 64 * 1024;
inline constexpr std::size_t kMaxBoards = 100;

// The boards of a codes file's text; nothing, with `error` set to "<source>:<line>: <reason>", when
// any line is malformed, a name or code repeats, or there are no boards. The reason never quotes a code.
std::optional<std::vector<BoardCodes>> parseCodes(std::string_view text, const std::string& source,
                                                  std::string& error);

// Reads and parses a codes file; refuses files over kMaxCodesFileBytes.
std::optional<std::vector<BoardCodes>> readCodesFile(const std::string& path, std::string& error);

}  // namespace gm::board
