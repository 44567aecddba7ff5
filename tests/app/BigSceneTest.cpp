// The level as the game ships it: BigScene loads and plays headless for ten seconds of game time,
// and every error line it writes is one the game is known to write.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <regex>
#include <string>

#include "fixtures/RunGame.h"

namespace {

namespace fs = std::filesystem;

// Messages that nothing in the game answers by design: the zombie counters sent to the HUD canvas at
// every spawn and death.
bool isKnownErrorLine(const std::string& line) {
    static const std::regex known(R"re(error: message "(CountOnSpawn|CountOnDeath)" has no receiver on ".*")re");
    return std::regex_match(line, known);
}

TEST(BigSceneTest, PlaysSixHundredFramesHeadlessWithOnlyKnownErrorLines) {
    const fs::path scratch = fs::temp_directory_path() / ("gravemoor-bigscene-" + std::to_string(::getpid()));
    fs::remove_all(scratch);
    const fs::path log = scratch / "game.log";
    gm::test::GameRun r = gm::test::runGame({"--headless", "--scene", "BigScene", "--frames", "600", "--fixed-dt",
                                             "0.02", "--seed", "7", "--data-dir=" + (scratch / "data").string(),
                                             "--log=" + log.string()},
                                            scratch);
    EXPECT_EQ(r.status, 0) << r.err;
    int errorLines = 0;
    for (const std::string& line : gm::test::splitLines(gm::test::readFile(log))) {
        if (line.rfind("error:", 0) != 0) continue;
        ++errorLines;
        EXPECT_TRUE(isKnownErrorLine(line)) << line;
    }
    EXPECT_GT(errorLines, 0) << "the placed zombies announce themselves to the canvas, which has no counter";
    fs::remove_all(scratch);
}

}  // namespace
