#pragma once
// Plain diagnostic lines. The game writes fixed texts ("Not Enough Points"); the host adds its own
// error lines (a message without a receiver, a damaged settings store). Every line goes through one
// sink, so tests capture and assert on the exact text, and the executable writes them to a file.
//
// A line repeated in a row is written once and then counted, so hundreds of zombies that each write
// "Not in range" every frame cost one line, not thousands a second (see Log).

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace gm {

enum class LogLevel { Info, Error };

struct LogLine {
    LogLevel level;
    std::string text;
    bool operator==(const LogLine&) const = default;
};

class LogSink {
public:
    virtual ~LogSink() = default;
    virtual void write(LogLevel level, std::string_view text) = 0;
};

// Keeps every line in memory, for tests.
class CapturingLogSink final : public LogSink {
public:
    void write(LogLevel level, std::string_view text) override {
        lines.push_back({level, std::string(text)});
    }
    std::vector<LogLine> lines;
};

// Writes "info: text" / "error: text" lines to a FILE* (stderr by default) and optionally to a file.
class StreamLogSink final : public LogSink {
public:
    StreamLogSink();  // stderr only
    // Opens `path` for appending as well: an existing regular file or a new one. A folder, a FIFO (never
    // waited on) or a device is refused. False with *error set to one line "path: why" (and stderr only
    // kept) when it cannot.
    bool openFile(const std::string& path, std::string* error);
    ~StreamLogSink() override;
    void write(LogLevel level, std::string_view text) override;
    // What reaches the terminal: every line (the default), only errors, or nothing. The log file
    // always gets every line.
    enum class Shown { All, Errors, None };
    void setShownOnTerminal(Shown shown) { shown_ = shown; }

private:
    std::FILE* file_ = nullptr;
    Shown shown_ = Shown::All;
};

// Text from outside (a stored value, a name in a file) as it goes into a log or error line: bytes
// below 0x20 and 0x7f as \xNN, so the line stays one line and sends no escape sequences to a
// terminal, and at most `maxBytes` of it, "..." marking a cut.
std::string printable(std::string_view text, std::size_t maxBytes = 60);

// The line that stands for `repeats` held copies of `text`: "<text> (repeated <repeats> more times)".
std::string repeatCountLine(std::string_view text, std::uint64_t repeats);
// What a written line stands for: its text and how many lines of it (the count, for a count line
// whose text is the repeated one; 1 for any other line). A prefix such as "error: " may stay on.
struct LoggedTimes {
    std::string_view text;
    std::uint64_t times;
};
LoggedTimes timesLogged(std::string_view line);

// Collapses repeats. The first line of a run of identical lines (same level, same text) goes to the
// sink at once; the ones after it are held and counted. When a different line comes, at flush(), when
// the sink changes and when the log goes, the held ones are written as one line:
//     info: Not in range
//     info: Not in range (repeated 499 more times)
// The count is of the lines folded into that one, the first one not included. A single held line is written
// as it is, so two identical lines stay two lines. A run longer than kMaxHeldRepeats writes its count line at
// each kMaxHeldRepeats and goes on counting, so a line that never stops still shows in the file.
class Log {
public:
    static constexpr std::uint64_t kMaxHeldRepeats = 10'000;

    Log();                        // writes to stderr until a sink is set
    ~Log();                       // writes what is held
    void setSink(LogSink* sink);  // not owned; nullptr restores stderr. What is held goes to the old one.
    LogSink* sink() const { return sink_; }

    void info(std::string_view text) { write(LogLevel::Info, text); }
    void error(std::string_view text) { write(LogLevel::Error, text); }
    void write(LogLevel level, std::string_view text);
    // Writes the held repeats and ends the run: the next line is written even if it is the same.
    void flush();
    // Repeats held so far (not yet written).
    std::uint64_t heldRepeats() const { return held_; }

private:
    void writeHeld();

    std::unique_ptr<StreamLogSink> fallback_;
    LogSink* sink_;
    std::string last_;       // the text of the run, valid while inRun_
    std::string countLine_;  // the run's closing line with its count, rebuilt in place
    LogLevel lastLevel_ = LogLevel::Info;
    bool inRun_ = false;
    std::uint64_t held_ = 0;
};

}  // namespace gm
