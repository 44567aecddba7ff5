#include "host/core/Log.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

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
    if (!f) {
        *error = path + ": cannot be written (" + std::strerror(errno) + ")";
        ::close(fd);
        return false;
    }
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
        text = escaped;
    }
    const char* prefix = level == LogLevel::Error ? "error: " : "info: ";
    std::fprintf(stderr, "%s%.*s\n", prefix, static_cast<int>(text.size()), text.data());
    if (file_) {
        std::fprintf(file_, "%s%.*s\n", prefix, static_cast<int>(text.size()), text.data());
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
            out += {'\\', 'x', kHex[byte >> 4], kHex[byte & 15]};
        }
    }
    return text.size() > maxBytes ? out + "..." : out;
}

Log::Log() : fallback_(std::make_unique<StreamLogSink>()), sink_(fallback_.get()) {}

void Log::setSink(LogSink* sink) {
    sink_ = sink ? sink : fallback_.get();
}

}  // namespace gm
