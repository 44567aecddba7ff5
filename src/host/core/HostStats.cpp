/*
 * Takes one reading of the host's counters and the process's resident memory, and converts such a
 * reading to a line of text and back. The printing and scanning formats are two separate literals,
 * so a change to the wording or order of one needs the same change in the other. No state is kept
 * between calls.
 */
#include "host/core/HostStats.h"

#include <unistd.h>

#include <cinttypes>
#include <cstdio>
#include <fstream>

#include "host/core/Host.h"

namespace gm {

HostStats sampleHostStats(Host& host) {
    HostStats s;
    s.frame = host.clock().frameCount();
    s.gameSeconds = host.clock().time();
    s.objects = host.objectCount();
    s.sequences = host.scheduler().runningSequences();
    s.delayedCalls = host.scheduler().pendingCalls();
    s.delayedDestructions = host.scheduler().pendingDestructions();
    s.residentKiB = residentKiB().value_or(0);
    return s;
}

std::optional<std::uint64_t> residentKiB() {
    // statm: total and resident size in pages, then more fields we do not need.
    std::ifstream statm("/proc/self/statm");
    std::uint64_t totalPages = 0;
    std::uint64_t residentPages = 0;
    if (!(statm >> totalPages >> residentPages)) return std::nullopt;
    const long pageBytes = ::sysconf(_SC_PAGESIZE);
    if (pageBytes <= 0) return std::nullopt;
    // Multiplying before dividing keeps the result exact: 500 pages of 4096 bytes give 2048000 /
    // 1024 = 2000 KiB.
    return residentPages * static_cast<std::uint64_t>(pageBytes) / 1024;
}

namespace {
// The closing %n stores how many characters were consumed and does not count towards sscanf's
// result, so a full match returns 7, not 8.
constexpr const char* kFormat = "stats: frame %" SCNu64
                                ", game time %lf s, objects %zu, sequences %zu, delayed calls %zu, "
                                "delayed destructions %zu, resident %" SCNu64 " KiB%n";
}

std::string formatHostStats(const HostStats& s) {
    char line[256];
    // Game time is rounded to milliseconds here, so a parsed line need not give back the exact
    // double.
    std::snprintf(line, sizeof line,
                  "stats: frame %" PRIu64
                  ", game time %.3f s, objects %zu, sequences %zu, delayed calls %zu, "
                  "delayed destructions %zu, resident %" PRIu64 " KiB",
                  s.frame, s.gameSeconds, s.objects, s.sequences, s.delayedCalls, s.delayedDestructions,
                  s.residentKiB);
    return line;
}

std::optional<HostStats> parseHostStats(std::string_view line) {
    constexpr std::string_view kPrefix = "info: ";
    if (line.starts_with(kPrefix)) line.remove_prefix(kPrefix.size());
    // sscanf needs a terminated string; a stats line is short, anything longer is not one.
    if (line.size() >= 256) return std::nullopt;
    const std::string text(line);
    HostStats s;
    // Stays -1 when the scan stops before %n, as when all seven numbers are read but " KiB" is
    // missing; comparing it with the length also rejects trailing text.
    int used = -1;
    if (std::sscanf(text.c_str(), kFormat, &s.frame, &s.gameSeconds, &s.objects, &s.sequences,
                    &s.delayedCalls, &s.delayedDestructions, &s.residentKiB, &used) != 7 ||
        used != static_cast<int>(text.size()))
        return std::nullopt;
    return s;
}

}  // namespace gm
