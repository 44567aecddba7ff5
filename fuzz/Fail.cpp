/*
 * Reports a failed check on stderr and aborts, for direct callers and for log lines that break
 * across lines.
 */
#include <cstdio>
#include <cstdlib>
#include <string>

#include "FuzzTargets.h"

namespace gm::fuzz {

void fail(std::string_view what) {
    // The explicit length is needed because a string_view need not end in a null byte.
    std::fprintf(stderr, "fuzz target: %.*s\n", static_cast<int>(what.size()), what.data());
    std::abort();
}

bool oneLine(std::string_view text) {
    return text.find_first_of("\r\n") == std::string_view::npos;
}

void OneLineSink::write(LogLevel, std::string_view text) {
    if (!oneLine(text)) fail("a log line holds a line break: " + std::string(text));
}

}  // namespace gm::fuzz
