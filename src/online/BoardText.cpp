/*
 * Builds the board's request addresses and turns its replies into entries. On the way out, names
 * and short texts pass through Clean and then URL escaping, and request makes two forms of each
 * address, the one to send and one for the log with the code masked. On the way back,
 * ToStringArray cuts the reply into lines, ToScoreArray cuts each line at its bars into fields,
 * and two list functions sort the entries by score. Throttle stands apart: it decides from the
 * time since the previous call whether another may go ahead.
 */
#include "online/BoardText.h"

#include <algorithm>
#include <array>
#include <charconv>

#include "host/net/UrlEscape.h"

namespace game::board {

namespace {

// Mild words a best-score board would rather not show in a name. Words that sit inside common
// names ("hell" in "Michelle") are left out on purpose: removal is by plain substring.
constexpr std::array<std::string_view, 61> kUnwantedWords = {
    "damn",  "Damn",  "crap",   "Crap",   "poop",   "Poop",   "butt",   "Butt",  "fart",   "Fart",   "piss",
    "Piss",  "sucks", "Sucks",  "dumb",   "Dumb",   "stupid", "Stupid", "idiot", "Idiot",  "moron",  "Moron",
    "loser", "Loser", "jerk",   "Jerk",   "twit",   "Twit",   "dork",   "Dork",  "dummy",  "Dummy",  "noob",
    "Noob",  "scum",  "Scum",   "slob",   "Slob",   "creep",  "Creep",  "freak", "Freak",  "weirdo", "Weirdo",
    "trash", "Trash", "bloody", "Bloody", "bugger", "Bugger", "prat",   "Prat",  "douche", "Douche", "turd",
    "Turd",  "damn",  "crap",   "poop",   "butt",   "fart",
};

void removeAll(std::string& text, std::string_view what) {
    // The position stays put after an erase, because the text behind the cut moves up to it: in
    // "**a" the second mark is found at 0 again.
    std::size_t at = 0;
    while ((at = text.find(what, at)) != std::string::npos) text.erase(at, what.size());
}

// Unlike std::isspace, this does not depend on the locale and accepts negative char values.
bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

std::string number(std::int32_t value) {
    return std::to_string(value);
}

// Both codes masked: what a log line may carry of an address.
constexpr std::string_view kMask = "***";

// Only the code is escaped here; `rest` is added as it is, so callers must escape the names and
// texts they put into it.
Request request(const BoardAddress& board, std::string_view code, std::string_view rest) {
    Request r;
    r.url = board.base + gm::escapeUrl(code);
    r.url += rest;
    r.logged = board.base + std::string(kMask);
    r.logged += rest;
    return r;
}

}  // namespace

std::span<const std::string_view> unwantedWords() {
    return kUnwantedWords;
}

std::string Clean(std::string_view name) {
    std::string out(name);
    // Marks go first, so a word split by them is whole when the words are searched: "da_mn"
    // becomes "damn" and is then removed. Two of the marks also have a meaning elsewhere: "/"
    // separates the parts of a request and "|" the fields of a reply.
    for (std::string_view mark : {"/", "|", "_", "*"}) removeAll(out, mark);
    for (std::string_view word : kUnwantedWords) removeAll(out, word);
    return out;
}

// Reads the whole text as a decimal number, or gives 0: " 42 " gives 42, while "12x", an empty
// text and "3000000000", which does not fit, give 0. A caller cannot tell these from a real 0.
std::int32_t CheckInt(std::string_view text) {
    while (!text.empty() && isSpace(text.front())) text.remove_prefix(1);
    while (!text.empty() && isSpace(text.back())) text.remove_suffix(1);
    // from_chars takes a minus but not a plus; a plus followed by another sign is not a number.
    if (text.size() > 1 && text.front() == '+' && text[1] != '-') text.remove_prefix(1);
    std::int32_t value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value, 10);
    if (error != std::errc() || stop != end) return 0;
    return value;
}

std::vector<std::string> ToStringArray(std::string_view reply, bool* truncated) {
    std::vector<std::string> lines;
    if (truncated) *truncated = false;
    std::size_t begin = 0;
    while (begin < reply.size()) {
        std::size_t end = reply.find('\n', begin);
        if (end == std::string_view::npos) end = reply.size();
        // Empty lines are dropped and do not count towards kMaxEntries.
        if (end > begin) {
            // Tested only when one more line is at hand, so a reply of exactly kMaxEntries lines
            // is not reported as truncated.
            if (lines.size() == kMaxEntries) {
                if (truncated) *truncated = true;
                break;
            }
            lines.emplace_back(reply.substr(begin, end - begin));
        }
        begin = end + 1;
    }
    return lines;
}

std::optional<std::vector<Entry>> ToScoreArray(std::string_view reply, bool* truncated) {
    const std::vector<std::string> lines = ToStringArray(reply, truncated);
    // No lines at all gives nullopt, so a caller can tell an empty reply from a list.
    if (lines.empty()) return std::nullopt;
    std::vector<Entry> entries;
    entries.reserve(lines.size());
    for (const std::string& line : lines) {
        // Fields the line lacks stay empty: "Ann|50" gives score 50, 0 seconds and no texts.
        // Anything after a fifth bar is ignored.
        std::array<std::string_view, 5> field{};
        std::size_t count = 0;
        std::string_view rest = line;
        while (count < field.size()) {
            const std::size_t bar = rest.find('|');
            // Without a further bar, substr takes all that is left, so the last field is stored
            // before the loop ends.
            field[count++] = rest.substr(0, bar);
            if (bar == std::string_view::npos) break;
            rest.remove_prefix(bar + 1);
        }
        Entry& e = entries.emplace_back();
        e.playerName = field[0];
        e.score = CheckInt(field[1]);
        e.seconds = CheckInt(field[2]);
        e.shortText = field[3];
        e.dateString = field[4];
    }
    return entries;
}

std::vector<Entry> ToListHighToLow(std::string_view reply) {
    std::vector<Entry> list = ToScoreArray(reply).value_or(std::vector<Entry>{});
    // std::sort is not stable, so entries with equal scores may come out in any order.
    std::sort(list.begin(), list.end(), [](const Entry& a, const Entry& b) { return a.score > b.score; });
    return list;
}

std::vector<Entry> ToListLowToHigh(std::string_view reply) {
    std::vector<Entry> list = ToScoreArray(reply).value_or(std::vector<Entry>{});
    std::sort(list.begin(), list.end(), [](const Entry& a, const Entry& b) { return a.score < b.score; });
    return list;
}

std::optional<Request> addRequest(const BoardAddress& board, std::string_view playerName, std::int32_t score,
                                  std::optional<std::int32_t> seconds,
                                  std::optional<std::string_view> shortText) {
    const std::string name = Clean(playerName);
    // A name may consist of nothing but removed marks and words; it would leave an empty part in
    // the path, so no request is made.
    if (name.empty()) return std::nullopt;
    std::string rest = "/add-pipe/" + gm::escapeUrl(name) + "/" + number(score);
    // The parts are told apart by position, so a short text is sent only together with seconds:
    // "Ann", 50 and 12 give "/add-pipe/Ann/50/12".
    if (seconds) {
        rest += "/" + number(*seconds);
        if (shortText) rest += "/" + gm::escapeUrl(Clean(*shortText));
    }
    return request(board, board.privateCode, rest);
}

// Listing uses the public code; adding and deleting use the private one.
Request listRequest(const BoardAddress& board) {
    return request(board, board.publicCode, "/pipe/10");
}

std::optional<Request> deleteRequest(const BoardAddress& board, std::string_view playerName) {
    const std::string name = Clean(playerName);
    if (name.empty()) return std::nullopt;
    return request(board, board.privateCode, "/delete/" + gm::escapeUrl(name));
}

// Every call moves last_, even a refused one, so quick repeats stay refused until a pause longer
// than kGapSeconds. The call after such a pause is not counted; of the quick ones following it,
// kRefuseAt - 1 are allowed.
bool Throttle::allow(Clock::time_point now) {
    const double elapsed = std::chrono::duration<double>(now - last_).count();
    last_ = now;
    if (elapsed > kGapSeconds) {
        total_ = 0;
        return true;
    }
    return ++total_ < kRefuseAt;
}

}  // namespace game::board
