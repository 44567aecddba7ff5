// The executable with a player's store that was damaged while the game was closed (a copy cut
// short): the game starts with the best score and coins of its backup, says so in one line, and
// leaves a good store behind.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "fixtures/RunGame.h"
#include "host/core/Log.h"
#include "host/store/Settings.h"

namespace {

namespace fs = std::filesystem;

TEST(SettingsBackupApp, StoreCutShortIsRestoredFromItsBackupAtLaunch) {
    const fs::path dir = fs::temp_directory_path() / ("gravemoor-backup-app-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path store = dir / "data" / "settings.db";
    const std::string dataDir = "--data-dir=" + (dir / "data").string();
    const auto run = [&] {
        return gm::test::runGame({"--headless", "--frames", "3", "--fixed-dt", "0.02", dataDir}, dir, {});
    };

    // A player's earlier sessions: the game made the store and its backup; the player's best and
    // coins were saved in it.
    ASSERT_EQ(run().status, 0);
    {
        gm::CapturingLogSink sink;
        gm::Log log;
        log.setSink(&sink);
        auto settings = gm::Settings::open(store, log);
        settings->setInt("HighScore", 4200);
        settings->setInt("Coins", 350);
        ASSERT_TRUE(settings->save());
    }
    ASSERT_TRUE(fs::exists(gm::Settings::backupOf(store)));
    fs::resize_file(store, 100);

    const gm::test::GameRun restored = run();
    EXPECT_EQ(restored.status, 0) << restored.err;
    const auto lines = gm::test::splitLines(restored.err);
    ASSERT_EQ(lines.size(), 1u) << restored.err;
    EXPECT_NE(lines[0].find("is damaged"), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find("restored the settings from its backup"), std::string::npos) << lines[0];

    gm::CapturingLogSink sink;
    gm::Log log;
    log.setSink(&sink);
    auto settings = gm::Settings::open(store, log);
    log.flush();
    EXPECT_TRUE(sink.lines.empty()) << "the game left a good store: " << sink.lines.front().text;
    EXPECT_EQ(settings->getInt("HighScore"), 4200);
    EXPECT_EQ(settings->getInt("Coins"), 350);
    settings.reset();

    const gm::test::GameRun next = run();
    EXPECT_EQ(next.status, 0);
    EXPECT_EQ(next.err, "") << "the next launch has nothing to say";
    fs::remove_all(dir);
}

}  // namespace
