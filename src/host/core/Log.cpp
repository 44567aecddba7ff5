/*
 * Folds runs of identical lines into one copy and a count, then hands them to a sink, which by
 * default prints to stderr. Log::write compares each line with the previous one, and whatever ends
 * a run goes through writeHeld first, so the output keeps the order of the calls. timesLogged
 * undoes the count suffix and shares its two constants with the builder, so both change together.
 */
#include "host/core/Log.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <string>

#include "host/core/TextFile.h"

namespace gm {

StreamLogSink::StreamLogSink() = default;

StreamLogSink::~StreamLogSink() {
    if (file_) std::fclose(file_);
}

bool StreamLogSink::openFile(const std::string& path, std::string* error) {
    const int fd = openRegularFile(path, O_WRONLY | O_APPEND | O_CREAT, error);
    if (fd < 0) return false;
    std::FILE* f = ::fdopen(fd, "a");
    // On success the stream owns the descriptor and fclose closes it; on failure it must be closed
    // by hand, after errno has been read, since close may change it.
    if (!f) {
        *error = path + ": cannot be written (" + std::strerror(errno) + ")";
        ::close(fd);
        return false;
    }
    // The earlier file is closed only once the new one is open, so a failed call leaves logging to
    // the earlier file working.
    if (file_) std::fclose(file_);
    file_ = f;
    return true;
}

void StreamLogSink::write(LogLevel level, std::string_view text) {
    // One line per log line, whatever a name from a file or the network holds: the last guard before
    // the terminal and the log file, behind the readers' own escaping.
    std::string escaped;
    if (std::any_of(text.begin(), text.end(), [](char c) {
            const auto byte = static_cast<unsigned char>(c);
            return byte < 0x20 || byte == 0x7f;
        })) {
        escaped = printable(text, text.size());
        // The view now points into `escaped`, which is why that string is declared outside this
        // block.
        text = escaped;
    }
    const char* prefix = level == LogLevel::Error ? "error: " : "info: ";
    if (shown_ == Shown::All || (shown_ == Shown::Errors && level == LogLevel::Error))
        std::fprintf(stderr, "%s%.*s\n", prefix, static_cast<int>(text.size()), text.data());
    if (file_) {
        std::fprintf(file_, "%s%.*s\n", prefix, static_cast<int>(text.size()), text.data());
        // Flushed per line, so a line already written is not lost in the stream's buffer if the
        // process dies.
        std::fflush(file_);
    }
}

std::string printable(std::string_view text, std::size_t maxBytes) {
    constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    for (const char c : text.substr(0, maxBytes)) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte != 0x7f) {
            out += c;
        } else {
            // A newline, 0x0a, splits into 0 and 10 and comes out as \x0a.
            out += {'\\', 'x', kHex[byte >> 4], kHex[byte & 15]};
        }
    }
    // The limit counts input bytes, so the result can be longer: up to four characters for each
    // byte, plus the dots.
    return text.size() > maxBytes ? out + "..." : out;
}

namespace {
constexpr std::string_view kRepeatedOpen = " (repeated ";
constexpr std::string_view kRepeatedClose = " more times)";
}  // namespace

namespace {
// Into `line`, whose room is kept: a busy log builds its count lines without allocating.
void buildRepeatCountLine(std::string& line, std::string_view text, std::uint64_t repeats) {
    line.assign(text);
    line += kRepeatedOpen;
    // Room enough for the largest 64-bit count, which has 20 digits.
    char digits[24];
    const auto end = std::to_chars(std::begin(digits), std::end(digits), repeats).ptr;
    line.append(digits, end);
    line += kRepeatedClose;
}
}  // namespace

std::string repeatCountLine(std::string_view text, std::uint64_t repeats) {
    std::string line;
    buildRepeatCountLine(line, text, repeats);
    return line;
}

LoggedTimes timesLogged(std::string_view line) {
    const LoggedTimes plain{line, 1};
    if (!line.ends_with(kRepeatedClose)) return plain;
    const std::string_view head = line.substr(0, line.size() - kRepeatedClose.size());
    // Searching from the end takes off just the last suffix: "a (repeated 2 more times) (repeated
    // 3 more times)" gives the text "a (repeated 2 more times)" and 3.
    const std::size_t open = head.rfind(kRepeatedOpen);
    if (open == std::string_view::npos) return plain;
    const std::string_view digits = head.substr(open + kRepeatedOpen.size());
    std::uint64_t repeats = 0;
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), repeats);
    if (ec != std::errc() || end != digits.data() + digits.size() || digits.empty()) return plain;
    // The text is a view into `line`, so the caller must keep that storage alive.
    return {head.substr(0, open), repeats};
}

Log::Log() : fallback_(std::make_unique<StreamLogSink>()), sink_(fallback_.get()) {}

Log::~Log() {
    // A sink that was set must still exist here, because held repeats are written to it.
    flush();
}

void Log::setSink(LogSink* sink) {
    flush();
    sink_ = sink ? sink : fallback_.get();
}

void Log::write(LogLevel level, std::string_view text) {
    if (inRun_ && level == lastLevel_ && text == last_) {
        // The run stays open after a forced count line. Of 25,000 equal lines the first is
        // written, two count lines stand for 10,000 each, and 4,999 remain held.
        if (++held_ == kMaxHeldRepeats) writeHeld();
        return;
    }
    // Must come before last_ and lastLevel_ change, as the held repeats are written from them.
    writeHeld();
    sink_->write(level, text);
    last_.assign(text);  // reuses the buffer: no allocation once it has grown
    lastLevel_ = level;
    inRun_ = true;
}

void Log::flush() {
    writeHeld();
    inRun_ = false;
}

void Log::writeHeld() {
    if (held_ == 0) return;
    const std::uint64_t count = held_;
    // Cleared before the sink is called, so a sink that throws does not cause the same repeats to
    // be written again.
    held_ = 0;
    if (count == 1) {
        sink_->write(lastLevel_, last_);
    } else {
        buildRepeatCountLine(countLine_, last_, count);
        sink_->write(lastLevel_, countLine_);
    }
}

}  // namespace gm
