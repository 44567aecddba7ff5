#pragma once
// Where the player's board is. Each part has its own sources, the first that is set wins:
//   base address: the --board flag, the stored setting "BoardURL", the board file, the level's
//                 value, and last
//                 the game's own board (BoardFlags::localBoard), whose codes come with it;
//   write and read codes: the --board-write-code / --board-read-code flags, the board file
//   kCodesFileName in the data folder (next to the settings store), the level's values.
// A value that cannot be used gets one error line and the next source is taken. The codes are
// never written into a log line, not even a bad one.
//
// The board file holds up to three lines, "url=http://host:port/", "write=CODE" and "read=CODE"
// (blank lines and lines starting with "#" are skipped); a code is 1 to kMaxCodeBytes printable
// ASCII bytes. Friends sharing a board each write it once.

#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "online/BoardText.h"

namespace gm {
class Log;
class Settings;
}  // namespace gm

namespace game::board {

constexpr std::string_view kUrlSetting = "BoardURL";
constexpr std::string_view kCodesFileName = "board-codes.txt";
constexpr std::size_t kMaxUrlBytes = 2048;
constexpr std::size_t kMaxCodeBytes = 128;
constexpr std::size_t kMaxCodesFileBytes = 4096;

// What the command line said; set once by the program before the first scene loads.
struct BoardFlags {
    std::optional<std::string> url;
    std::optional<std::string> writeCode;
    std::optional<std::string> readCode;
    // The game's own board, started on first use by the program; nothing when it cannot run. Empty
    // (no own board: headless tools, tests) leaves the client with no address, so it sends nothing.
    std::function<std::optional<BoardAddress>()> localBoard;
};
BoardFlags& boardFlags();

// "" when `url` is a usable base address (http:// or https://, printable ASCII, no query or
// fragment, ending with "/"), else why not.
std::string checkBaseUrl(std::string_view url);
// "" when `code` is a usable board code, else why not (the code itself is not quoted).
std::string checkCode(std::string_view code);

// Reads the board file; parts it does not set stay empty. A missing file is not an error.
BoardAddress readCodesFile(const std::filesystem::path& file, gm::Log& log);

// The board to use: `level` holds the level's values, the fallback of every part; with no address
// anywhere, the game's own board with its codes.
BoardAddress resolveBoard(const BoardAddress& level, const gm::Settings& settings, const BoardFlags& flags,
                          gm::Log& log);

}  // namespace game::board
