/*
 * Turns a codes file into a list of boards, or into one error text and no list at all. The file
 * reader caps the size and hands the text to the parser, which checks field count, characters,
 * uniqueness and board count line by line. The first bad line ends the parse.
 */
#include "BoardCodes.h"

#include <fstream>
#include <set>
#include <sstream>

namespace gm::board {
namespace {

constexpr std::size_t kMaxNameLength = 32;
constexpr std::size_t kMaxCodeLength = 64;

bool isCodeText(std::string_view text, std::size_t maxLength) {
    if (text.empty() || text.size() > maxLength) return false;
    for (char c : text) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                        c == '-' || c == '_' || c == '.';
        if (!ok) return false;
    }
    return true;
}

}  // namespace

std::optional<std::vector<BoardCodes>> parseCodes(std::string_view text, const std::string& source,
                                                  std::string& error) {
    std::vector<BoardCodes> boards;
    std::set<std::string> names, codes;
    std::istringstream in{std::string(text)};
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        // Blank and comment lines count towards the number, so the error points at the line an
        // editor shows.
        const auto fail = [&](const std::string& reason) {
            error = source + ":" + std::to_string(number) + ": " + reason;
            return std::nullopt;
        };
        std::istringstream fields(line);
        std::vector<std::string> parts;
        // Stops at four fields, enough to tell a line with too many from a correct one.
        for (std::string part; fields >> part && parts.size() < 4;) parts.push_back(part);
        if (parts.empty() || parts.front().front() == '#') continue;
        if (parts.size() != 3) return fail("expected three fields: board name, write code, read code");
        if (!isCodeText(parts[0], kMaxNameLength))
            return fail("the board name must be 1 to 32 letters, digits, '-', '_' or '.'");
        if (!isCodeText(parts[1], kMaxCodeLength) || !isCodeText(parts[2], kMaxCodeLength))
            return fail("board '" + parts[0] + "': a code must be 1 to 64 letters, digits, '-', '_' or '.'");
        if (!names.insert(parts[0]).second) return fail("board '" + parts[0] + "' is named twice");
        // The codes of all boards share one set and go in one after the other, so a line whose
        // write and read codes are equal is refused too.
        if (!codes.insert(parts[1]).second || !codes.insert(parts[2]).second)
            return fail("board '" + parts[0] + "': every code must differ from every other code");
        // Checked before the push: the 100th board is kept and the 101st refused.
        if (boards.size() == kMaxBoards) return fail("more than 100 boards");
        boards.push_back({parts[0], parts[1], parts[2]});
    }
    if (boards.empty()) {
        error = source + ": no boards";
        return std::nullopt;
    }
    return boards;
}

std::optional<std::vector<BoardCodes>> readCodesFile(const std::string& path, std::string& error) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        error = path + ": cannot be read";
        return std::nullopt;
    }
    // One byte more than the limit: a file of 65,536 bytes passes, while a larger one fills the
    // buffer and is refused without being read whole.
    std::string text(kMaxCodesFileBytes + 1, '\0');
    file.read(text.data(), static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<std::size_t>(file.gcount()));
    if (text.size() > kMaxCodesFileBytes) {
        error = path + ": larger than 64 KiB";
        return std::nullopt;
    }
    return parseCodes(text, path, error);
}

}  // namespace gm::board
