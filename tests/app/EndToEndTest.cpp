// A whole game through the real executable, as one player plays it on one data folder: the first
// launch's name prompt and the start menu; a fight (a kill, its points, its money drop picked up, the
// spawners' zombies coming on); a gun from a wall station, a gun from the box and armour from the
// booth; the force field shot down and the M9 upgraded behind it; a death, a revive, a second death,
// a retry and the pause menu's way back to the start menu.
//
// Each launch plays one input script (keys and the pad only, so the same script plays at any window
// size); each stage of a launch is the same script cut at that stage's time, played on a copy of the
// data folder as the launch found it, and the dump is checked for what the player sees then. The
// launch's last stage plays on the data folder itself, which the next launch then finds. Several
// launches, because a fight with zombies that walk in from the graveyard's edge, a 300-health force
// field and a death from zombie blows each take minutes of play: the fight adds one zombie ahead of
// the start (the spawners still send theirs), the field is weakened to 12 health, and the deaths come
// from a timeline of the burning grave's blows. Coins for the shops are stored before the shopping
// launch, as a long run would have left them.
//
// With GRAVEMOOR_SCREENSHOTS set to a folder, every stage is also played in a window at 1280 x 720
// and 1920 x 1080 and its last frame saved there (tools/screenshots, under xvfb-run).

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "fixtures/PlayedRun.h"
#include "fixtures/RunGame.h"
#include "host/core/Log.h"
#include "host/store/Settings.h"

namespace {

namespace fs = std::filesystem;
using gm::test::Dump;
using gm::test::storedString;
using nlohmann::json;

constexpr double kFrameSeconds = 0.02;
// A launch that hangs is stopped, not waited for: every headless run takes about a second.
constexpr std::chrono::seconds kLongestRun{60};
constexpr const char* kController = "Player/PlayerController/";
constexpr const char* kGameOver = "GameOver";
constexpr const char* kStartMenu = "HUD/StartOverlay";

// A key (or another device's button) held from `from` to `to` seconds.
std::string hold(double from, double to, const std::string& name, const std::string& device = "key") {
    char line[96];
    std::snprintf(line, sizeof line, "%.2f %s down %s\n%.2f %s up %s\n", from, device.c_str(), name.c_str(),
                  to, device.c_str(), name.c_str());
    return line;
}
std::string key(double at, const std::string& name) {
    return hold(at, at + 0.05, name);
}

const json& score(const Dump& d) {
    return d.fields("ScoreKeeper", "HighScore.Score");
}
bool gameStarted(const Dump& d) {
    return d.fields("HUD", "MyPauseMenu").at("gamestarted").get<bool>();
}
// The gun under the player's controller tagged "CurrentGun" ("" when none, "A B" when more).
std::string heldGun(const Dump& d) {
    std::string out;
    for (const char* gun : {"M9", "SR9", "Deagle", "SMG", "RPG", "Sniper", "PlasmaGun", "M4", "AK47",
                            "PizzaGun", "UMP", "FlareGun", "ChainSaw"}) {
        const json* o = d.object(kController + std::string(gun));
        if (o && o->value("tag", "") == "CurrentGun") out += (out.empty() ? "" : " ") + std::string(gun);
    }
    return out;
}
int storedInt(const fs::path& data, const std::string& key) {
    return gm::test::storedInt(data, key, -999);
}

// The levels of the launches that cannot wait for the level as it ships (see the top of the file).
void weakenTheField(json& scene) {
    for (json& o : scene.at("objects"))
        if (o.value("template", "") == "ForceField")
            for (json& c : o.at("components"))
                if (c.value("type", "") == "BasicDamageForForcefields") c["fields"]["_health"] = 12;
}
// The burning grave's blow (30) three times at 2 s and four times at 4 s: the first of each series
// breaks the armour, the rest take the health.
void addBlows(json& scene) {
    json calls = json::array();
    for (double t : {2.0, 2.1, 2.2, 4.0, 4.1, 4.2, 4.3})
        calls.push_back({{"target", {{"path", "Player"}}},
                         {"component", "Health"},
                         {"method", "AddjustCurrentHealth"},
                         {"argument", -30},
                         {"time", t}});
    scene.at("objects").push_back(
        {{"name", "Blows"}, {"components", {{{"type", "Timeline"}, {"fields", {{"calls", calls}}}}}}});
}

struct Stage {
    std::string name;
    double at;  // seconds into the launch
    std::function<void(const Dump&, const fs::path& data)> check;
};

struct Launch {
    std::string name;
    bool fromLaunch;                         // where a player starts; else in BigScene's start menu
    std::function<void(json& scene)> level;  // BigScene changed for this launch (none: as it ships)
    std::string script;
    std::vector<Stage> stages;  // in time order; the last one ends the launch
};

class EndToEndTest : public ::testing::Test {
protected:
    EndToEndTest() : root_(fs::temp_directory_path() / ("gravemoor-e2e-" + std::to_string(::getpid()))) {
        fs::remove_all(root_);
        fs::create_directories(data());
        if (const char* shots = std::getenv("GRAVEMOOR_SCREENSHOTS")) shots_ = shots;
    }
    ~EndToEndTest() override { fs::remove_all(root_); }

    fs::path data() const { return root_ / "data"; }

    void play(const Launch& launch) {
        SCOPED_TRACE(launch.name);
        std::vector<std::string> start;
        if (!launch.fromLaunch) start = {"--scene", "BigScene"};
        if (launch.level) {
            const fs::path level = gm::test::writtenLevel(root_, launch.name + ".json", launch.level);
            start = {"--scene-file=" + level.string()};
        }
        const fs::path script = root_ / (launch.name + ".txt");
        std::ofstream(script) << launch.script;
        const fs::path before = root_ / "before";
        fs::remove_all(before);
        fs::copy(data(), before, fs::copy_options::recursive);
        for (const Stage& stage : launch.stages) {
            SCOPED_TRACE(stage.name);
            const bool last = &stage == &launch.stages.back();
            const int frames = static_cast<int>(std::lround(stage.at / kFrameSeconds));
            ++stageCount_;
            if (!shots_.empty())
                for (const auto& [width, height] : {std::pair{1280, 720}, {1920, 1080}})
                    screenshot(stage, frames, start, script, before, width, height);
            const fs::path stageData = last ? data() : fresh(before, root_ / "stage");
            const fs::path dumpFile = root_ / "dump.json";
            const fs::path logFile = root_ / "game.log";
            fs::remove(dumpFile);
            fs::remove(logFile);
            std::vector<std::string> args = common(frames, script, stageData);
            args.insert(args.end(),
                        {"--headless", "--log=" + logFile.string(), "--dump=" + dumpFile.string()});
            args.insert(args.end(), start.begin(), start.end());
            const gm::test::GameRun run = gm::test::runGame(args, root_, {}, kLongestRun);
            ASSERT_EQ(run.status, 0) << run.err;
            const std::string log = gm::test::readFile(logFile);
            EXPECT_EQ(gm::test::unexpectedErrors(log), "");
            ASSERT_TRUE(fs::exists(dumpFile));
            stage.check(Dump(json::parse(gm::test::readFile(dumpFile))), stageData);
        }
    }

private:
    static fs::path fresh(const fs::path& from, const fs::path& to) {
        fs::remove_all(to);
        fs::copy(from, to, fs::copy_options::recursive);
        return to;
    }
    static std::vector<std::string> common(int frames, const fs::path& script, const fs::path& data) {
        return {"--frames",
                std::to_string(frames),
                "--fixed-dt",
                "0.02",
                "--seed",
                "7",
                "--data-dir=" + data.string(),
                "--input-script=" + script.string()};
    }
    // The stage's last frame in a window of that size, as docs/screenshots keeps it.
    void screenshot(const Stage& stage, int frames, const std::vector<std::string>& start,
                    const fs::path& script, const fs::path& before, int width, int height) {
        fs::create_directories(shots_);
        char name[128];
        std::snprintf(name, sizeof name, "%02d-%s-%dx%d.png", stageCount_, stage.name.c_str(), width, height);
        std::vector<std::string> args = common(frames, script, fresh(before, root_ / "shot"));
        args.insert(args.end(), {"--windowed", "--width", std::to_string(width), "--height",
                                 std::to_string(height), "--screenshot=" + (shots_ / name).string()});
        args.insert(args.end(), start.begin(), start.end());
        const gm::test::GameRun run = gm::test::runGame(args, root_, {"ALSOFT_DRIVERS=null"});
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_TRUE(fs::exists(shots_ / name)) << name;
    }

    fs::path root_;
    fs::path shots_;
    int stageCount_ = 0;  // numbers the screenshots in the order a player sees them
};

TEST_F(EndToEndTest, APlayerGoesFromTheFirstLaunchThroughAWholeGameAndBackToTheMenu) {
    gm::test::storeInt(data(), gm::test::kFirstLaunchKey, 0);  // a fresh install

    // Continue on the loading overlay, the name typed and confirmed, START, a few steps.
    play({"first-launch",
          true,
          {},
          key(0.6, "Return") + "1.00 text \"Ann\"\n" + key(1.2, "Return") + key(1.6, "Return") +
              hold(1.9, 2.4, "W"),
          {{"name-prompt", 1.1,
            [](const Dump& d, const fs::path&) {
                EXPECT_TRUE(d.active("HUD/NamePrompt"));
                EXPECT_EQ(d.object("LoadingOverlay"), nullptr) << "Continue took the overlay away";
                EXPECT_FALSE(gameStarted(d));
            }},
           {"start-menu", 1.5,
            [](const Dump& d, const fs::path& data) {
                EXPECT_FALSE(d.active("HUD/NamePrompt"));
                EXPECT_TRUE(d.active(kStartMenu));
                EXPECT_EQ(d.textOf("HUD/StartOverlay/HighScoreText"), "High Score: 0");
                EXPECT_FALSE(gameStarted(d));
                EXPECT_EQ(storedString(data, "UsernameKey"), "Ann");
            }},
           {"first-steps", 2.6, [](const Dump& d, const fs::path& data) {
                EXPECT_TRUE(gameStarted(d));
                EXPECT_FALSE(d.active(kStartMenu));
                EXPECT_TRUE(d.active("Spawners"));
                EXPECT_GT(d.position("Player", 2), -8 + 1) << "walked forward from the start";
                EXPECT_EQ(d.textOf("HUD/Gui/ScoreText"), "0");
                EXPECT_EQ(d.textOf("HUD/Gui/CoinsText"), "0");
                EXPECT_EQ(heldGun(d), "M9");
                EXPECT_EQ(d.textOf("HUD/Gui/AmmoText"), "17|60");
                EXPECT_EQ(storedInt(data, gm::test::kFirstLaunchKey), 1);
            }}}});
    if (HasFatalFailure()) return;

    // START, the trigger held while the zombie ahead comes on, then onto its drop to stand there
    // while the spawners' zombies walk in.
    const std::string fight =
        key(0.5, "Return") + "1.00 mouse down Left\n4.00 mouse up Left\n" + hold(4.2, 4.9, "W");
    play({"fight",
          false,
          gm::test::addMoneyZombieAhead,
          fight,
          {{"kill", 4.1,
            [](const Dump& d, const fs::path&) {
                EXPECT_EQ(d.object("Walker")->value("tag", ""), "Dead Ghoul");
                EXPECT_GT(score(d).value("score", 0), 0);
                EXPECT_EQ(d.textOf("HUD/Gui/ScoreText"), std::to_string(score(d).value("score", 0)));
                EXPECT_TRUE(d.active("MoneyDrop/Coin")) << "the drop waits on the ground";
                EXPECT_EQ(score(d).value("coins", -1), 0);
            }},
           {"power-up", 10.0, [](const Dump& d, const fs::path& data) {
                EXPECT_FALSE(d.active("MoneyDrop/Coin")) << "picked up";
                EXPECT_EQ(score(d).value("coins", -1), 100);
                EXPECT_EQ(d.textOf("HUD/Gui/CoinsText"), "100");
                const int zombies = d.fields("HUD", "ZombieCounter").value("count", -1);
                EXPECT_GT(zombies, 0) << "the spawners' zombies are coming";
                EXPECT_EQ(d.textOf("HUD/Gui/ZombiesText"), "ZOMBIES " + std::to_string(zombies));
                EXPECT_EQ(storedInt(data, "Coins"), 100);
                EXPECT_EQ(storedInt(data, "HighScore"), score(d).value("score", 0)) << "a new best score";
            }}}});
    if (HasFatalFailure()) return;
    const int best = storedInt(data(), "HighScore");
    ASSERT_GT(best, 0);

    // Coins for the shops, on the fight's 100: the SMG's 50, the box's 500 and the armour's 100.
    gm::test::storeInt(data(), "Coins", 750);
    // START; to the SMG's wall station at the near left and Use; back to the start, up level with the
    // box and into it, Use; back to the start, back and left into the armour booth, the pad's Use.
    const std::string shopping = key(0.5, "Return") + hold(1.0, 1.8, "A") + hold(1.9, 3.15, "W") +
                                 key(4.0, "E") + hold(4.3, 5.55, "S") + hold(5.6, 6.4, "D") +
                                 hold(6.5, 7.1, "W") + hold(7.2, 8.5, "D") + key(8.7, "E") +
                                 hold(9.0, 10.3, "A") + hold(10.4, 11.0, "S") + hold(11.1, 12.1, "S") +
                                 hold(12.2, 13.5, "A") + hold(14.0, 14.05, "DPadUp", "pad");
    play({"shopping",
          false,
          {},
          shopping,
          {{"wall-station", 4.3,
            [](const Dump& d, const fs::path&) {
                EXPECT_EQ(heldGun(d), "SMG");
                EXPECT_EQ(score(d).value("coins", -1), 700);
                EXPECT_EQ(d.textOf("HUD/Gui/CoinsText"), "700");
                EXPECT_EQ(d.textOf("HUD/Gui/AmmoText"), "15|180");
            }},
           {"mystery-box", 9.0,
            [](const Dump& d, const fs::path&) {
                EXPECT_EQ(score(d).value("coins", -1), 200);
                const int drawn = d.fields("MysteryBox/MysteryBox", "MysteryBox").value("MyInt", 0);
                ASSERT_GE(drawn, 1);
                ASSERT_LE(drawn, 12);
                const char* kDrawn[] = {"M9",     "SR9",       "Deagle", "SMG",      "PizzaGun", "RPG",
                                        "Sniper", "PlasmaGun", "UMP",    "FlareGun", "M4",       "AK47"};
                EXPECT_EQ(heldGun(d), kDrawn[drawn - 1]) << "the gun drawn, in hand";
            }},
           {"armour-booth", 14.5, [](const Dump& d, const fs::path& data) {
                EXPECT_EQ(d.fields("Player", "Health").value("armor", -1.0), 30);
                EXPECT_EQ(score(d).value("coins", -1), 100);
                EXPECT_EQ(d.textOf("HUD/Gui/CoinsText"), "100");
                EXPECT_TRUE(d.active("ArmourBooth/Panels/ArmorIsFull"));
                EXPECT_EQ(storedInt(data, "Coins"), 100);
            }}}});
    if (HasFatalFailure()) return;

    // START; turn round; walk up to the field and shoot it down with the M9; walk in to the machine
    // and Use.
    gm::test::storeInt(data(), "Coins", 2500);
    const std::string upgrade = key(0.5, "Return") + key(1.0, "Q") + "2.20 mouse motion 45 0\n" +
                                hold(2.4, 5.2, "W") + "5.60 mouse down Left\n9.00 mouse up Left\n" +
                                hold(9.3, 11.1, "W") + key(11.6, "E");
    play({"upgrade",
          false,
          weakenTheField,
          upgrade,
          {{"force-field-down", 9.2,
            [](const Dump& d, const fs::path&) {
                EXPECT_EQ(d.object("ForceField"), nullptr);
                EXPECT_EQ(score(d).value("coins", -1), 2500);
            }},
           {"upgrade-machine", 12.5, [](const Dump& d, const fs::path& data) {
                EXPECT_LT(d.position("Player", 2), -33.0f) << "walked in to the machine";
                EXPECT_TRUE(
                    d.fields(kController + std::string("M9"), "BasicLauncher").value("Upgraded", false));
                EXPECT_EQ(heldGun(d), "M9");
                EXPECT_EQ(score(d).value("coins", -1), 0);
                EXPECT_EQ(d.textOf("HUD/Gui/CoinsText"), "0");
                EXPECT_EQ(storedInt(data, "Coins"), 0);
            }}}});
    if (HasFatalFailure()) return;

    // START; dead at 2.2 s, Return presses the focused Revive; dead again at 4.2 s of game time (about
    // 5.1 s of the script's clock: the game stood still under the game-over screen) with no revive
    // points left, Return presses Try Again; back in play, the pause menu's Main Menu.
    const std::string death = key(0.5, "Return") + key(3.0, "Return") + key(5.6, "Return") +
                              key(7.4, "Escape") + key(7.7, "Down") + key(7.9, "Down") + key(8.1, "Down") +
                              key(8.3, "Down") + key(8.6, "Return");
    play({"death",
          false,
          addBlows,
          death,
          {{"death", 2.5,
            [](const Dump& d, const fs::path&) {
                EXPECT_TRUE(d.active(kGameOver));
                EXPECT_EQ(d.fields("Player", "Health").value("curHealth", -1), 0);
                EXPECT_TRUE(d.active("GameOver/ReviveControls/ReviveOffer"));
                EXPECT_EQ(d.textOf("GameOver/ReviveControls/ReviveOffer/Balance"), "Revive Points: 10");
            }},
           {"revived", 3.5,
            [](const Dump& d, const fs::path& data) {
                EXPECT_FALSE(d.active(kGameOver));
                EXPECT_GT(d.fields("Player", "Health").value("curHealth", -1), 0);
                EXPECT_EQ(d.fields(kGameOver, "EnableIfInternet").value("TimesRevived", -1), 1);
                EXPECT_EQ(storedInt(data, "RevivePoints"), 0);
            }},
           {"second-death", 5.4,
            [](const Dump& d, const fs::path&) {
                EXPECT_TRUE(d.active(kGameOver));
                EXPECT_FALSE(d.fields("GameOver/ReviveControls/ReviveOffer/ReviveButton", "UI.Button")
                                 .value("interactable", true));
                EXPECT_EQ(d.textOf("GameOver/ReviveControls/ReviveOffer/Info"), "You need 10 revive points!");
                EXPECT_EQ(d.textOf("GameOver/RevivePointsCorner"), "Revive Points: 0");
            }},
           {"retry", 6.8,
            [](const Dump& d, const fs::path&) {
                EXPECT_EQ(d.object("Blows"), nullptr) << "the level was loaded afresh";
                EXPECT_FALSE(d.active(kGameOver));
                EXPECT_TRUE(d.active("Retry/RetryStart"));
                EXPECT_TRUE(gameStarted(d));
                EXPECT_EQ(d.textOf("HUD/Gui/ScoreText"), "0");
                EXPECT_EQ(heldGun(d), "M9");
            }},
           {"main-menu", 9.4, [best](const Dump& d, const fs::path& data) {
                EXPECT_TRUE(d.active(kStartMenu));
                EXPECT_FALSE(gameStarted(d));
                EXPECT_FALSE(d.active("Spawners"));
                EXPECT_EQ(d.textOf("HUD/StartOverlay/HighScoreText"), "High Score: " + std::to_string(best));
                EXPECT_EQ(storedInt(data, "TryAgain"), 0);
                EXPECT_EQ(storedInt(data, "HighScore"), best);
                EXPECT_EQ(storedString(data, "UsernameKey"), "Ann");
            }}}});
}

// The level as it ships, with nothing placed for the bot: the spawners' zombies walk in from the
// graveyard's edge, and the bot, the chainsaw running and turning slowly on the spot, cuts the first one
// that reaches it down: a spawned zombie's kill and its points, while the others strike.
TEST(EndToEndSpawnedTest, ASpawnedZombieFallsToTheRunningChainsaw) {
    std::string script =
        "0.50 key down Return\n0.55 key up Return\n"  // START
        "1.00 key down 2\n1.05 key up 2\n"            // the chainsaw
        "1.20 mouse down Left\n";                     // running
    for (int step = 0; step * 0.05 < 40; ++step)
        script += std::to_string(1.3 + step * 0.05) + " mouse motion 6 0\n";
    const gm::test::Played run = gm::test::play(script, "spawned-kill", 40.0);
    ASSERT_TRUE(run.dump);
    const Dump& d = *run.dump;
    EXPECT_EQ(gm::test::unexpectedErrors(run.log), "");
    int dead = 0, coming = 0;
    for (const json& o : d.objects()) {
        if (o.value("path", "").find('/') != std::string::npos) continue;
        dead += o.value("tag", "") == "Dead Ghoul";
        coming += o.value("tag", "") == "Ghoul";
    }
    EXPECT_GE(dead, 1) << "a spawned zombie cut down";
    EXPECT_GT(coming, 0) << "and more still coming";
    EXPECT_EQ(d.fields("ScoreKeeper", "HighScore.Score").at("score").get<int>(), 100 * dead);
    EXPECT_EQ(d.textOf("HUD/Gui/ScoreText"), std::to_string(100 * dead));
    const int health = d.fields("Player", "Health").at("curHealth").get<int>();
    EXPECT_GT(health, 0);
    EXPECT_LT(health, 50) << "the others' blows landed";
}

}  // namespace
