#pragma once
// The board's wire format as the leaderboard client speaks it: the request addresses, the name
// cleaning, the reply parsing and the request throttle. Pure functions and one small value class,
// so every rule can be checked without a server.
//
// Addresses are built as base + code + command: the base ends with "/", the codes and every text
// argument are escaped (host/net/UrlEscape.h), names and short texts are cleaned first.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace game::board {

// One entry of the board, in reply field order.
struct Entry {
    std::string playerName;
    std::int32_t score = 0;
    std::int32_t seconds = 0;
    std::string shortText;
    std::string dateString;
};

// Where the board is: its base address (ending with "/") and its two codes.
struct BoardAddress {
    std::string base;
    std::string privateCode;  // write code: adds and deletes
    std::string publicCode;   // read code: lists
};

// A request ready to send: the address, and the same address with both codes masked, the only
// form that may be logged or shown.
struct Request {
    std::string url;
    std::string logged;
};

// Replies longer than this many entry lines are read up to it (a board lists ten).
constexpr std::size_t kMaxEntries = 1000;

// The unwanted words removed from names, in removal order: each word in lower case and then
// capitalised, followed by five repeats that catch words joined by earlier removals.
std::span<const std::string_view> unwantedWords();

// Removes "/", "|", "_", "*" and then every unwanted word, in list order, case-sensitive; each step
// works on the result of the one before. The result may be empty.
std::string Clean(std::string_view name);

// A decimal integer, optionally signed and surrounded by white space, that fits in 32 bits;
// anything else reads as 0.
std::int32_t CheckInt(std::string_view text);

// The reply's lines: split at every line feed, empty pieces dropped (a carriage return stays).
// At most kMaxEntries lines; `truncated` (when given) says whether there were more.
std::vector<std::string> ToStringArray(std::string_view reply, bool* truncated = nullptr);
// One entry per line, fields split at "|" (missing ones 0 or ""); none when there are no lines.
std::optional<std::vector<Entry>> ToScoreArray(std::string_view reply, bool* truncated = nullptr);
std::vector<Entry> ToListHighToLow(std::string_view reply);
std::vector<Entry> ToListLowToHigh(std::string_view reply);

// The add request; none when the cleaned name is empty (the board would store a nameless entry).
// `seconds` and `shortText` add the optional path segments; a short text needs seconds.
std::optional<Request> addRequest(const BoardAddress& board, std::string_view playerName, std::int32_t score,
                                  std::optional<std::int32_t> seconds = {},
                                  std::optional<std::string_view> shortText = {});
// The list request of the board's top ten: its path always ends in "/pipe/10".
Request listRequest(const BoardAddress& board);
// The delete request, authorised by the write code; none when the cleaned name is empty.
std::optional<Request> deleteRequest(const BoardAddress& board, std::string_view playerName);

// The burst guard of the requests: an attempt more than kGapSeconds after the one before starts a
// new burst; within a burst the fourth attempt after the one that started it, and every later one,
// is refused. Every attempt, refused or not, moves the time of the last attempt. Counting starts
// when the client is created.
class Throttle {
public:
    using Clock = std::chrono::system_clock;
    static constexpr double kGapSeconds = 2.0;
    static constexpr int kRefuseAt = 4;

    explicit Throttle(Clock::time_point created) : last_(created) {}
    // True when the attempt at `now` may send.
    bool allow(Clock::time_point now);

private:
    Clock::time_point last_;
    int total_ = 0;
};

}  // namespace game::board
