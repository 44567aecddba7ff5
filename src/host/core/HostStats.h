#pragma once
// What a long run watches for leaks: the host's live objects, running sequences, pending delayed calls
// and delayed destructions, and the resident memory of the process. In steady play each count rises
// and falls with the zombies on the field but has a ceiling; one that only climbs is a leak.
// A sample counts the running sequences and reads one small /proc file: cheap once every few seconds,
// not meant for every frame.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace gm {

class Host;

struct HostStats {
    std::uint64_t frame = 0;  // frames run since the host started
    double gameSeconds = 0;   // game time (stands still while paused or dead)
    std::size_t objects = 0;  // live scene objects, in every scene and the kept one
    std::size_t sequences = 0;
    std::size_t delayedCalls = 0;
    std::size_t delayedDestructions = 0;
    std::uint64_t residentKiB = 0;  // 0 where the system does not say
};

HostStats sampleHostStats(Host& host);

// The resident set of this process in KiB, from /proc/self/statm; nullopt where there is none.
std::optional<std::uint64_t> residentKiB();

// One log line, "stats: frame 250, game time 5.000 s, objects 812, sequences 40, delayed calls 120,
// delayed destructions 3, resident 81234 KiB", read back by parseHostStats and by tools/soak.
std::string formatHostStats(const HostStats& stats);
// The stats of such a line (a log file's "info: " prefix may stay on); nullopt for any other line.
std::optional<HostStats> parseHostStats(std::string_view line);

}  // namespace gm
