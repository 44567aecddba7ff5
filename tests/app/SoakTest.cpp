// A bounded soak: the bot of tools/soak-bot.input (walk, turn, shoot, reload, switch guns, pause and
// resume, revive and retry after a death, zombies spawning) plays BigScene from a first launch through
// the real executable for 100 s of frames (over 60 s of game time) at full speed, the game logging its
// counts every 2 s (--stats-every). The field fills with zombies through a life and empties at the retry:
// after the first minute no count's highest passes that of the first minute by more than a quarter and
// 20, nor its lowest (a life's start) by more than 20, and resident memory grows by less than 8 MiB (not
// checked under AddressSanitizer, whose quarantine holds freed memory). `make soak` runs the same play,
// with the same rules, for half an hour (tools/soak).

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "fixtures/PlayedRun.h"
#include "fixtures/RunGame.h"
#include "host/core/HostStats.h"
#include "host/core/Log.h"
#include "host/store/Settings.h"

namespace {

namespace fs = std::filesystem;
using gm::HostStats;

constexpr double kFrameSeconds = 0.02;
constexpr int kFrames = 5000;  // 100 s of frames: a first life, a revive, a second death and a retry
constexpr int kStatsEvery = 100;
constexpr double kWarmUpSeconds = 60;
constexpr std::uint64_t kRssGrowthKiB = 8 * 1024;
#ifdef __SANITIZE_ADDRESS__
constexpr bool kAddressSanitizer = true;
#else
constexpr bool kAddressSanitizer = false;
#endif
// As tools/soak: after the warm-up a count's highest may pass that of the warm-up by a quarter and 20
// more, its lowest that of the warm-up by 20 (a zombie left behind by a reload is some 180 objects).
constexpr double kCountSlackShare = 0.25;
constexpr std::size_t kCountSlack = 20;

// The bot's script for a run of `seconds`, as tools/soak expands it: the lines before the "loop START
// every PERIOD" line once, the round after it repeated every PERIOD seconds from START.
std::string expandBot(const fs::path& source, double seconds) {
    std::ifstream in(source);
    std::string line;
    std::ostringstream once;
    std::vector<std::pair<double, std::string>> round;
    double start = -1;
    double period = 0;
    const std::regex loop(R"(loop ([0-9.]+) every ([0-9.]+))");
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::smatch m;
        if (std::regex_match(line, m, loop)) {
            start = std::stod(m[1]);
            period = std::stod(m[2]);
            continue;
        }
        const std::size_t gap = line.find(' ');
        if (start < 0)
            once << line << '\n';
        else
            round.emplace_back(std::stod(line.substr(0, gap)), line.substr(gap + 1));
    }
    EXPECT_GT(period, 0) << source << " has no loop line";
    if (period <= 0) return once.str();
    std::ostringstream out;
    out << once.str();
    out.setf(std::ios::fixed);
    out.precision(2);
    for (double begin = start; begin < seconds; begin += period)
        for (const auto& [at, rest] : round) out << begin + at << ' ' << rest << '\n';
    return out.str();
}

TEST(SoakTest, AMinuteOfTheBotsPlayKeepsMemoryAndTheHostsCountsFlat) {
    const fs::path scratch = fs::temp_directory_path() / ("gravemoor-soak-" + std::to_string(::getpid()));
    fs::remove_all(scratch);
    fs::create_directories(scratch / "data");
    struct RemovedAtEnd {
        fs::path folder;
        ~RemovedAtEnd() { fs::remove_all(folder); }
    } removed{scratch};
    const std::string bot =
        expandBot(fs::path(GRAVEMOOR_SOURCE_DIR) / "tools" / "soak-bot.input", kFrames * kFrameSeconds);
    std::ofstream(scratch / "bot.input") << bot;
    const fs::path logFile = scratch / "game.log";
    const gm::test::GameRun run =
        gm::test::runGame({"--headless", "--fixed-dt", "0.02", "--seed", "7", "--frames",
                           std::to_string(kFrames), "--stats-every", std::to_string(kStatsEvery), "--scene",
                           "BigScene", "--data-dir=" + (scratch / "data").string(),
                           "--log=" + logFile.string(), "--input-script=" + (scratch / "bot.input").string()},
                          scratch);
    const std::string log = gm::test::readFile(logFile);
    gm::Log storeLog;
    const auto store = gm::Settings::open(scratch / "data" / "settings.db", storeLog);
    ASSERT_TRUE(store);
    ASSERT_EQ(run.status, 0) << run.err;

    std::vector<HostStats> warm;
    std::vector<HostStats> after;
    for (const std::string& line : gm::test::splitLines(log))
        if (const auto s = gm::parseHostStats(line))
            (s->frame * kFrameSeconds <= kWarmUpSeconds ? warm : after).push_back(*s);
    ASSERT_EQ(warm.size() + after.size(), static_cast<std::size_t>(kFrames / kStatsEvery)) << log;
    ASSERT_FALSE(warm.empty());
    ASSERT_FALSE(after.empty());

    // The bot played the whole round: named at the prompt, took the revive of a first installation (10
    // points), paused (game time lags the frames), and after the second death retried: the field
    // emptied, the object count falling below three quarters of its first-minute high.
    EXPECT_EQ(store->getString("UsernameKey"), "Soak");
    EXPECT_EQ(store->getInt("RevivePoints", -1), 0);
    EXPECT_GE(after.back().gameSeconds, 60.0);
    EXPECT_LT(after.back().gameSeconds, kFrames * kFrameSeconds - 10) << "paused and dead for a while";
    std::size_t warmObjectsHigh = 0;
    for (const HostStats& s : warm) warmObjectsHigh = std::max(warmObjectsHigh, s.objects);
    EXPECT_TRUE(std::any_of(after.begin(), after.end(), [&](const HostStats& s) {
        return s.objects * 4 < warmObjectsHigh * 3;
    })) << "no retry emptied the field";

    struct Count {
        const char* name;
        std::size_t HostStats::*field;
    };
    for (const Count c : {Count{"objects", &HostStats::objects}, Count{"sequences", &HostStats::sequences},
                          Count{"delayed calls", &HostStats::delayedCalls},
                          Count{"delayed destructions", &HostStats::delayedDestructions}}) {
        const auto byCount = [&](const HostStats& x, const HostStats& y) { return x.*c.field < y.*c.field; };
        const auto [warmLow, warmHigh] = std::minmax_element(warm.begin(), warm.end(), byCount);
        const auto [low, high] = std::minmax_element(after.begin(), after.end(), byCount);
        const auto highBound =
            static_cast<std::size_t>(static_cast<double>((*warmHigh).*c.field) * (1 + kCountSlackShare)) +
            kCountSlack;
        EXPECT_LE((*high).*c.field, highBound) << c.name << " climbed after the first minute";
        EXPECT_LE((*low).*c.field, (*warmLow).*c.field + kCountSlack)
            << c.name << ": what the retry's reload left behind";
    }
    const std::uint64_t base = warm.back().residentKiB;
    ASSERT_GT(base, 0u) << "resident memory is read";
    // Under AddressSanitizer freed memory waits in its quarantine (up to 256 MiB) before reuse, so resident
    // memory climbs by design there; the counts above still hold it to account.
    if (!kAddressSanitizer) {
        EXPECT_LE(after.back().residentKiB, base + kRssGrowthKiB)
            << "resident memory grew from " << base << " KiB after the warm-up";
    }
    EXPECT_EQ(gm::test::unexpectedErrors(log), "");
}

}  // namespace
