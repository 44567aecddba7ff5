// The level as the game ships it: BigScene loads and plays headless for ten seconds of game time
// without an error line, and a player can start the run
// and pause it with the back key.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "fixtures/PlayedRun.h"
#include "fixtures/RunGame.h"

namespace {

namespace fs = std::filesystem;

// Runs the real executable headless on BigScene with a fixed 0.02 s step and judges it from
// outside, by exit status, log lines and the JSON scene dump. Each run works in a scratch folder
// named after the process id and cleared beforehand, so leftovers of an earlier run cannot be read
// as results. Where a player is needed, an input script is written first, the game plays it, and
// the test searches the dump for components by type. The dump shows only the state at the last
// frame, so the frame count decides which moment is checked.
TEST(BigSceneTest, PlaysSixHundredFramesHeadlessWithoutAnErrorLine) {
    const fs::path scratch = fs::temp_directory_path() / ("gravemoor-bigscene-" + std::to_string(::getpid()));
    fs::remove_all(scratch);
    const fs::path log = scratch / "game.log";
    // 600 frames of 0.02 s are 12 s of game time, and the fixed seed keeps the draws the same from
    // run to run.
    gm::test::GameRun r = gm::test::runGame(
        {"--headless", "--scene", "BigScene", "--frames", "600", "--fixed-dt", "0.02", "--seed", "7",
         "--data-dir=" + (scratch / "data").string(), "--log=" + log.string()},
        scratch);
    EXPECT_EQ(r.status, 0) << r.err;
    // rfind with position 0 matches only at the start of a line, so a line that merely mentions
    // "error:" further on passes.
    for (const std::string& line : gm::test::splitLines(gm::test::readFile(log)))
        EXPECT_NE(line.rfind("error:", 0), 0u) << line;
    fs::remove_all(scratch);
}

}  // namespace

namespace {

// What the pause menu reads at exit, from the scene dump.
struct PauseState {
    // Tells a dump without a pause menu from one whose flags are both false, which would otherwise
    // look the same.
    bool found = false;
    bool gamestarted = false;
    bool isPaused = false;
};

// The dump lists every object by its path, so no walk into children is needed.
void findPauseMenu(const nlohmann::json& object, PauseState& out) {
    // An object without components yields an empty list, and a field the dump leaves out reads as
    // false. If several menus were listed, the last would win.
    for (const auto& c : object.value("components", nlohmann::json::array()))
        if (c.value("type", "") == "MyPauseMenu") {
            const auto& f = c.at("fields");
            out = {true, f.value("gamestarted", false), f.value("isPaused", false)};
        }
}

// Plays the script for 120 frames, 2.4 s, so its events have to fall before that to count. The tag
// keeps the scratch folders of the runs in one process apart.
PauseState playAndReadPause(const std::string& script, const std::string& tag) {
    const fs::path scratch =
        fs::temp_directory_path() / ("gravemoor-pause-" + tag + std::to_string(::getpid()));
    fs::remove_all(scratch);
    fs::create_directories(scratch);
    std::ofstream(scratch / "input.txt") << script;
    const fs::path dump = scratch / "dump.json";
    // The player's name must be in the data folder before the launch, as the game is on its own
    // once started.
    gm::test::nameThePlayer(scratch / "data");
    gm::test::GameRun r =
        gm::test::runGame({"--headless", "--scene", "BigScene", "--frames", "120", "--fixed-dt", "0.02",
                           "--data-dir=" + (scratch / "data").string(),
                           "--input-script=" + (scratch / "input.txt").string(), "--dump=" + dump.string()},
                          scratch);
    EXPECT_EQ(r.status, 0) << r.err;
    PauseState state;
    const nlohmann::json scene = nlohmann::json::parse(gm::test::readFile(dump));
    for (const auto& o : scene.at("objects")) findPauseMenu(o, state);
    fs::remove_all(scratch);
    return state;
}

// The start button sits at the middle of the 1280 x 720 screen, 60 pixels below the centre line.
constexpr const char* kPressStart = "0.50 mouse move 640 300\n0.55 mouse down Left\n0.60 mouse up Left\n";

TEST(BigScenePauseTest, EscapePausesOnlyOnceTheRunHasStartedAndPressedAgainResumes) {
    const PauseState beforeStart = playAndReadPause("1.00 key down Escape\n1.05 key up Escape\n", "early");
    // Must come first: without a menu in the dump both checks below would pass on the default
    // values.
    ASSERT_TRUE(beforeStart.found);
    EXPECT_FALSE(beforeStart.gamestarted);
    EXPECT_FALSE(beforeStart.isPaused) << "the back key is ignored on the title card";

    // The click on START is over at 0.60 s, so Escape at 1.00 s finds the run under way.
    const PauseState paused =
        playAndReadPause(std::string(kPressStart) + "1.00 key down Escape\n1.05 key up Escape\n", "on");
    EXPECT_TRUE(paused.gamestarted);
    EXPECT_TRUE(paused.isPaused);

    // The second Escape goes down at 1.60 s, after the first was let go at 1.05 s, so it counts as
    // a new press.
    const PauseState resumed = playAndReadPause(
        std::string(kPressStart) +
            "1.00 key down Escape\n1.05 key up Escape\n1.60 key down Escape\n1.65 key up Escape\n",
        "off");
    EXPECT_TRUE(resumed.gamestarted);
    EXPECT_FALSE(resumed.isPaused);
}

}  // namespace

namespace {

// START sends the spawners in: zombies come from the graveyard's edge, the counter counts them, and
// those that reach the player strike through armour into health.
TEST(BigSceneZombiesTest, ZombiesComeFromTheSpawnersFindThePlayerAndHurtIt) {
    const fs::path scratch = fs::temp_directory_path() / ("gravemoor-horde-" + std::to_string(::getpid()));
    fs::remove_all(scratch);
    fs::create_directories(scratch);
    // Return starts the run here, so this test does not depend on where the button sits on the
    // screen.
    std::ofstream(scratch / "input.txt") << "0.50 key down Return\n0.55 key up Return\n";
    const fs::path dump = scratch / "dump.json";
    const fs::path log = scratch / "game.log";
    gm::test::nameThePlayer(scratch / "data");
    // 2000 frames are 40 s, about 39.5 s of them after START. At one zombie every 6 s each spawner
    // sends around six, some two dozen in all, which leaves room above the 10 asked for.
    gm::test::GameRun r = gm::test::runGame(
        {"--headless", "--scene", "BigScene", "--frames", "2000", "--fixed-dt", "0.02", "--seed", "7",
         "--data-dir=" + (scratch / "data").string(), "--log=" + log.string(),
         "--input-script=" + (scratch / "input.txt").string(), "--dump=" + dump.string()},
        scratch);
    EXPECT_EQ(r.status, 0) << r.err;
    const nlohmann::json scene = nlohmann::json::parse(gm::test::readFile(dump));
    int zombies = 0, near = 0;
    std::string counter;
    // Armour starts at -1, so the check for exactly 0 also fails when no Health component was
    // found; the health check alone would let -1 through.
    int health = -1, armour = -1;
    for (const auto& o : scene.at("objects")) {
        const auto& at = o.at("position");
        // Only objects at the top of the scene count, so tagged children of a zombie are not
        // added. Killed ones carry another tag and drop out too.
        if (o.value("tag", "") == "Ghoul" && o.value("path", "").find('/') == std::string::npos) {
            ++zombies;
            // Distance on the ground from the player's start at x 0, z -8, compared as squares. A
            // zombie at x 3, z -20 gives 9 + 144 = 153, under 225, so it is near.
            const float dx = at[0].get<float>(), dz = at[2].get<float>() + 8;
            if (dx * dx + dz * dz < 15 * 15) ++near;
        }
        for (const auto& c : o.at("components")) {
            if (c.value("type", "") == "Health") {
                health = c.at("fields").value("curHealth", -1);
                armour = c.at("fields").value("armor", -1);
            }
            if (o.value("path", "") == "HUD/Gui/ZombiesText" && c.value("type", "") == "UI.Text")
                counter = c.at("fields").value("text", "");
        }
    }
    EXPECT_GT(zombies, 10) << "four spawners, one zombie each every 6 s for 40 s";
    EXPECT_EQ(counter, "ZOMBIES " + std::to_string(zombies));
    EXPECT_GT(near, 0) << "some have come within 15 m of where the player stands";
    EXPECT_EQ(armour, 0) << "the first blows broke the armour";
    EXPECT_LT(health, 50) << "and later ones reached health";
    for (const std::string& line : gm::test::splitLines(gm::test::readFile(log)))
        EXPECT_NE(line.rfind("error:", 0), 0u) << line;
    fs::remove_all(scratch);
}

}  // namespace
