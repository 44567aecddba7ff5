/*
 * Works out the board's address and codes, one part at a time, from sources in a fixed order.
 * resolveBoard reads the board file, then hands the candidates for each part to pick, which runs a
 * check function over them and logs each one it rejects before it finds a usable one. The check
 * functions answer with an empty string for acceptable text and with a reason otherwise. The file
 * reader uses the same checks, so a bad line is reported with its number and never reaches pick.
 */
#include "online/BoardSettings.h"

#include <fstream>
#include <initializer_list>
#include <system_error>
#include <utility>

#include "host/core/Log.h"
#include "host/store/Settings.h"

namespace game::board {

namespace {

bool printable(std::string_view text) {
    for (char c : text) {
        // The cast gives the same comparison whether char is signed or not: byte 0xC3 reads as 195
        // and is refused. The range leaves out the space (0x20) and DEL (0x7F).
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x21 || byte > 0x7E) return false;
    }
    return true;
}

std::string trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    // The '\r' matters for files with Windows line ends: they are read in binary mode, where
    // getline leaves it on the line.
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r'))
        text.remove_suffix(1);
    return std::string(text);
}

using Sources = std::initializer_list<std::pair<std::string_view, std::string>>;

// The first set and usable value of the sources, in order, else the fallback. `kind` and each
// source's name make the error line; the value itself never goes into it.
std::string pick(Sources sources, const std::string& fallback, std::string (*check)(std::string_view),
                 std::string_view kind, gm::Log& log) {
    for (const auto& [source, value] : sources) {
        // Empty means not set, so the source is passed over without an error line.
        if (value.empty()) continue;
        const std::string why = check(value);
        if (why.empty()) return value;
        log.error("Board " + std::string(kind) + " from " + std::string(source) + " not used: " + why);
    }
    return fallback;
}

}  // namespace

BoardFlags& boardFlags() {
    // Created on the first call and shared by every caller, so a flag set through one reference is
    // seen through the others.
    static BoardFlags flags;
    return flags;
}

std::string checkBaseUrl(std::string_view url) {
    if (url.size() > kMaxUrlBytes) return "longer than " + std::to_string(kMaxUrlBytes) + " bytes";
    if (!url.starts_with("http://") && !url.starts_with("https://"))
        return "it must start with http:// or https://";
    if (!printable(url)) return "it holds a space or a byte that is not printable ASCII";
    // The code and the request's path are appended straight to the base. Behind a "?" or "#" they
    // would no longer be part of the path, and without the final "/" the code would run into the
    // last part.
    if (url.find_first_of("?#") != std::string_view::npos) return "it must not carry a query or a fragment";
    if (!url.ends_with("/")) return "it must end with \"/\"";
    const std::size_t hostStart = url.find("://") + 3;
    if (url.find('/', hostStart) == hostStart) return "it names no host";
    return {};
}

// An empty code passes here; pick and readCodesFile deal with empty values themselves.
std::string checkCode(std::string_view code) {
    if (code.size() > kMaxCodeBytes) return "longer than " + std::to_string(kMaxCodeBytes) + " bytes";
    if (!printable(code)) return "it holds a space or a byte that is not printable ASCII";
    return {};
}

BoardAddress readCodesFile(const std::filesystem::path& file, gm::Log& log) {
    BoardAddress codes;
    // With an error_code these file system calls report trouble through it instead of throwing.
    std::error_code ec;
    if (!std::filesystem::exists(file, ec)) return codes;
    const auto size = std::filesystem::file_size(file, ec);
    if (ec || size > kMaxCodesFileBytes) {
        log.error("Board file " + file.string() + " not read: " +
                  (ec ? ec.message() : "larger than " + std::to_string(kMaxCodesFileBytes) + " bytes"));
        return codes;
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        log.error("Board file " + file.string() + " could not be opened");
        return codes;
    }
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        // Counted before blank and comment lines are skipped, so the number in an error line
        // matches the one in a text editor.
        ++number;
        const std::string text = trimmed(line);
        if (text.empty() || text.front() == '#') continue;
        const std::string where = "Board file " + file.string() + " line " + std::to_string(number);
        // Only the first "=" splits the line: "write=a=b" gives the value "a=b".
        const std::size_t eq = text.find('=');
        const std::string key =
            eq == std::string::npos ? text : trimmed(std::string_view(text).substr(0, eq));
        std::string* target = key == "write"  ? &codes.privateCode
                              : key == "read" ? &codes.publicCode
                              : key == "url"  ? &codes.base
                                              : nullptr;
        // A bare "write" without "=" still finds a target, so eq is tested as well: npos + 1 is 0,
        // and the whole line would become the value.
        if (!target || eq == std::string::npos) {
            log.error(where + ": expected url=ADDRESS, write=CODE or read=CODE; line skipped");
            continue;
        }
        const std::string code = trimmed(std::string_view(text).substr(eq + 1));
        const std::string why = code.empty()   ? "the value is empty"
                                : key == "url" ? checkBaseUrl(code)
                                               : checkCode(code);
        // A rejected line leaves its target as it was; of several good lines for one key, the last
        // one counts.
        if (!why.empty()) {
            log.error(where + ": " + why + "; line skipped");
            continue;
        }
        *target = code;
    }
    return codes;
}

BoardAddress resolveBoard(const BoardAddress& level, const gm::Settings& settings, const BoardFlags& flags,
                          gm::Log& log) {
    BoardAddress fromFile;
    if (!settings.path().empty())
        fromFile = readCodesFile(settings.path().parent_path() / std::string(kCodesFileName), log);
    BoardAddress out;
    out.base = pick({{"--board", flags.url.value_or("")},
                     {"the stored setting BoardURL", settings.getString(kUrlSetting)},
                     {"the board file", fromFile.base},
                     {"the level", level.base}},
                    "", checkBaseUrl, "address", log);
    // The own board is returned whole, so code flags and codes from the file are not looked at.
    // When it is not available either, address and codes all come back empty.
    if (out.base.empty()) {
        if (flags.localBoard)
            if (std::optional<BoardAddress> own = flags.localBoard()) return *own;
        return out;
    }
    // The level's code is the fallback here and not a source, so it is returned as it stands,
    // without running checkCode.
    out.privateCode =
        pick({{"--board-write-code", flags.writeCode.value_or("")}, {"the board file", fromFile.privateCode}},
             level.privateCode, checkCode, "write code", log);
    out.publicCode =
        pick({{"--board-read-code", flags.readCode.value_or("")}, {"the board file", fromFile.publicCode}},
             level.publicCode, checkCode, "read code", log);
    return out;
}

}  // namespace game::board
