// The rating prompt in BigScene, through the real executable, launch after launch with one data
// folder: five launches count down 5 to 1 with no prompt, the sixth shows it when this machine has a
// network (and leaves the counter at 1 when it has none), and "Remind me later" puts it off for 15.
// Nothing here presses "Rate it": no test starts the real store opener.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "fixtures/PlayedRun.h"
#include "host/core/Log.h"
#include "host/net/Device.h"
#include "host/store/Settings.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kPrompt = "Rating/RatePrompt";

class RaterAppTest : public ::testing::Test {
protected:
    RaterAppTest() : dir_(fs::temp_directory_path() / ("gravemoor-rater-app-" + std::to_string(::getpid()))) {
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    ~RaterAppTest() override { fs::remove_all(dir_); }

    std::string stored(const char* key) const {
        gm::Log log;
        return gm::Settings::open(dir_ / "settings.db", log)->getString(key, "absent");
    }
    bool launch(const std::string& script = "", double seconds = 0.2) {
        const gm::test::Played run = gm::test::play(script, "rater", seconds, {}, dir_);
        EXPECT_EQ(run.status, 0);
        return run.dump && run.dump->active(kPrompt);
    }
    fs::path dir_;
};

TEST_F(RaterAppTest, TheSixthLaunchAsksWhenThereIsANetworkAndRemindLaterPutsItOff) {
    for (const char* counter : {"5", "4", "3", "2", "1"}) {
        EXPECT_FALSE(launch()) << counter;
        EXPECT_EQ(stored("CounterRater"), counter);
    }
    EXPECT_EQ(stored("FirstTimeRater"), "no");
    const bool network = gm::networkReachable();
    EXPECT_EQ(launch(), network);
    EXPECT_EQ(stored("CounterRater"), "1");
    if (!network) GTEST_SKIP() << "no network on this machine: the prompt's buttons cannot be reached";
    // "Remind me later", right of the middle near the panel's foot.
    EXPECT_FALSE(launch("0.30 mouse move 762 285\n0.35 mouse down Left\n0.40 mouse up Left\n", 0.6));
    EXPECT_EQ(stored("CounterRater"), "15");
    EXPECT_FALSE(launch());
    EXPECT_EQ(stored("CounterRater"), "14");
}

}  // namespace
