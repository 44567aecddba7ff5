#include "host/core/Log.h"

#include <cstdio>

namespace gm {

StreamLogSink::StreamLogSink() = default;

StreamLogSink::~StreamLogSink() {
    if (file_) std::fclose(file_);
}

bool StreamLogSink::openFile(const std::string& path) {
    std::FILE* f = std::fopen(path.c_str(), "a");
    if (!f) return false;
    if (file_) std::fclose(file_);
    file_ = f;
    return true;
}

void StreamLogSink::write(LogLevel level, std::string_view text) {
    const char* prefix = level == LogLevel::Error ? "error: " : "info: ";
    std::fprintf(stderr, "%s%.*s\n", prefix, static_cast<int>(text.size()), text.data());
    if (file_) {
        std::fprintf(file_, "%s%.*s\n", prefix, static_cast<int>(text.size()), text.data());
        std::fflush(file_);
    }
}

Log::Log() : fallback_(std::make_unique<StreamLogSink>()), sink_(fallback_.get()) {}

void Log::setSink(LogSink* sink) {
    sink_ = sink ? sink : fallback_.get();
}

}  // namespace gm
