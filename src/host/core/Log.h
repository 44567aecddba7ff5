#pragma once
// Plain diagnostic lines. The game writes fixed texts ("Not Enough Points"); the host adds its own
// error lines (a message without a receiver, a damaged settings store). Every line goes through one
// sink, so tests capture and assert on the exact text, and the executable writes them to a file.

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

private:
    std::FILE* file_ = nullptr;
};

// Text from outside (a stored value, a name in a file) as it goes into a log or error line: bytes
// below 0x20 and 0x7f as \xNN, so the line stays one line and sends no escape sequences to a
// terminal, and at most `maxBytes` of it, "..." marking a cut.
std::string printable(std::string_view text, std::size_t maxBytes = 60);

class Log {
public:
    Log();                        // writes to stderr until a sink is set
    void setSink(LogSink* sink);  // not owned; nullptr restores stderr
    LogSink* sink() const { return sink_; }

    void info(std::string_view text) { sink_->write(LogLevel::Info, text); }
    void error(std::string_view text) { sink_->write(LogLevel::Error, text); }

private:
    std::unique_ptr<StreamLogSink> fallback_;
    LogSink* sink_;
};

}  // namespace gm
