// Night vision and revives in BigScene, through the real executable: the N key switches the goggles
// (image effects and their own light); the booth sells a run for 25 coins, with the HUD's gauge and the
// camera's lamp; a revive with 10 points continues the run with the points at 0 and the next is refused;
// a retry goes straight back into play, seen once, and a return to the menu is no retry.
//
// The player dies by a written scene: BigScene with a timeline that deals the burning grave's blow
// (30) three times at 2 s of game time and four times at 4 s, as the grave would each time the player
// stepped in: the first of each series breaks the armour (10, then the revive's 30), the rest reach
// health. Zombies would take longer than a test should.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

#include "fixtures/PlayedRun.h"
#include "fixtures/RunGame.h"

namespace {

namespace fs = std::filesystem;
using gm::test::Dump;
using gm::test::play;
using gm::test::Played;
using gm::test::unexpectedErrors;
using nlohmann::json;

constexpr const char* kStart = "0.50 key down Return\n0.55 key up Return\n";  // START has the focus
constexpr const char* kGauge = "HUD/Gui/NightVisionGauge";
constexpr const char* kCamera = "Player/PlayerController";

bool enabled(const Dump& d, const std::string& path, const std::string& type) {
    if (const json* o = d.object(path))
        for (const json& c : o->at("components"))
            if (c.value("type", "") == type) return c.value("enabled", false);
    ADD_FAILURE() << "no " << type << " on " << path;
    return false;
}

// A folder for the stored settings of one test, removed with it.
class DataDir {
public:
    explicit DataDir(const std::string& tag)
        : dir_(fs::temp_directory_path() / ("gravemoor-nvr-" + tag + std::to_string(::getpid()))) {
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "data");
    }
    ~DataDir() { fs::remove_all(dir_); }
    fs::path data() const { return dir_ / "data"; }
    fs::path folder() const { return dir_; }
    std::int32_t stored(const std::string& key) const { return gm::test::storedInt(data(), key, -999); }
    void store(const std::string& key, std::int32_t value) const { gm::test::storeInt(data(), key, value); }

private:
    fs::path dir_;
};

TEST(NightVisionReviveTest, TheNKeySwitchesTheGogglesOnAndOff) {
    const struct {
        const char* what;
        const char* presses;
        bool on;
    } cases[] = {
        {"pressed once", "1.00 key down N\n1.05 key up N\n", true},
        {"pressed twice", "1.00 key down N\n1.05 key up N\n1.50 key down N\n1.55 key up N\n", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Played run = play(std::string(kStart) + c.presses, "nkey" + std::to_string(&c - cases), 2.0);
        ASSERT_TRUE(run.dump);
        const Dump& d = *run.dump;
        EXPECT_EQ(d.fields(kCamera, "NightVision").value("turnOn", !c.on), c.on);
        EXPECT_EQ(enabled(d, kCamera, "FilmNoise"), c.on);
        EXPECT_EQ(enabled(d, kCamera, "ColorCurves"), c.on);
        EXPECT_EQ(enabled(d, "NightVision/NightVisionLight", "Light"), c.on);
        EXPECT_FALSE(enabled(d, kCamera, "Light")) << "the goggles leave the lamp of the runs alone";
        EXPECT_FALSE(d.active(kGauge)) << "and are not a run";
        EXPECT_EQ(unexpectedErrors(run.log), "");
    }
}

// The player walks from the start into the booth's volume and taps Buy: 25 coins buy a run.
TEST(NightVisionReviveTest, TheBoothSellsARunForTwentyFiveCoins) {
    const DataDir data("booth");
    data.store("Coins", 25);
    const std::string walkToTheBooth =
        "1.00 key down A\n1.00 key down W\n2.28 key up W\n2.60 key up A\n"
        "3.00 touch began 1 2 2\n3.05 touch ended 1 2 2\n"  // the first touch shows the touch controls
        "3.20 touch began 2 640 116\n3.25 touch ended 2 640 116\n";  // Buy Night Vision
    const Played run = play(std::string(kStart) + walkToTheBooth, "booth", 9.5, {}, data.data());
    ASSERT_TRUE(run.dump);
    const Dump& d = *run.dump;
    EXPECT_EQ(d.fields("ScoreKeeper", "HighScore.Score").value("coins", -1), 0);
    EXPECT_EQ(data.stored("Coins"), 0) << "stored as the level closed";
    EXPECT_TRUE(
        d.fields("NightVision/NightVisionBooth/BoothVolume", "NightVisionBooth").value("insequence", false));
    EXPECT_TRUE(d.active(kGauge));
    EXPECT_EQ(d.textOf(kGauge), "Z") << "6 s into the run";
    EXPECT_TRUE(d.active(std::string(kGauge) + "/Bar3"));
    EXPECT_FALSE(d.active(std::string(kGauge) + "/Bar4"));
    EXPECT_TRUE(enabled(d, kCamera, "Light")) << "the run's lamp";
    EXPECT_TRUE(d.active("NightVision/NightVisionBooth/Panels/NotEnoughcoins")) << "0 coins left";
    EXPECT_FALSE(d.active("NightVision/NightVisionBooth/Panels/ActivateNightVisionButton"));
    EXPECT_EQ(unexpectedErrors(run.log), "");
}

// BigScene with the timeline of blows (see the top of the file).
fs::path sceneWithBlows(const fs::path& folder) {
    return gm::test::writtenLevel(folder, "Blows.json", [](json& scene) {
        json calls = json::array();
        for (double t : {2.0, 2.1, 2.2, 4.0, 4.1, 4.2, 4.3})
            calls.push_back({{"target", {{"path", "Player"}}},
                             {"component", "Health"},
                             {"method", "AddjustCurrentHealth"},
                             {"argument", -30},
                             {"time", t}});
        scene["objects"].push_back(
            {{"name", "Blows"}, {"components", {{{"type", "Timeline"}, {"fields", {{"calls", calls}}}}}}});
    });
}

constexpr const char* kReviveButton = "GameOver/ReviveControls/ReviveOffer/ReviveButton";

// Dead at 2.2 s with the 10 points of a new installation: Return presses the focused Revive. Dead again
// at 4.2 s of game time: the revive is locked, a click on it does nothing and the refusal shows.
TEST(NightVisionReviveTest, ARevivePaysTenPointsAndTheNextIsRefused) {
    const DataDir data("revive");
    const std::string script =
        std::string(kStart) +
        "3.00 key down Return\n3.05 key up Return\n"                            // Revive
        "6.00 mouse move 640 324\n6.05 mouse down Left\n6.10 mouse up Left\n";  // locked
    const Played run = play(script, "revive", 7.0, sceneWithBlows(data.folder()), data.data());
    ASSERT_TRUE(run.dump);
    const Dump& d = *run.dump;
    EXPECT_EQ(data.stored("RevivePoints"), 0);
    EXPECT_TRUE(d.active("GameOver")) << "the second death";
    EXPECT_EQ(d.fields("Player", "Health").value("curHealth", -1), 0);
    EXPECT_EQ(d.fields("GameOver", "EnableIfInternet").value("TimesRevived", -1), 1)
        << "revived once: the run went on to the blows at 4 s";
    EXPECT_FALSE(d.fields(kReviveButton, "UI.Button").value("interactable", true));
    EXPECT_EQ(d.textOf("GameOver/ReviveControls/ReviveOffer/Info"), "You need 10 revive points!");
    EXPECT_EQ(d.textOf("GameOver/ReviveControls/ReviveOffer/Balance"), "Revive Points: 0");
    EXPECT_EQ(d.textOf("GameOver/RevivePointsCorner"), "Revive Points: 0");
    EXPECT_EQ(unexpectedErrors(run.log), "");
}

// Dead at 2.2 s, the player clicks Try Again: the level reloads straight into play, with the free run of
// night vision. Then the pause menu's return to the menu: the title card again, no retry.
TEST(NightVisionReviveTest, ARetryGoesStraightBackIntoPlayOnceAndAReturnToTheMenuDoesNot) {
    const std::string retry =
        std::string(kStart) + "3.00 mouse move 640 187\n3.05 mouse down Left\n3.10 mouse up Left\n";
    const std::string toTheMenu =
        "5.00 key down Escape\n5.05 key up Escape\n"
        "5.30 key down Down\n5.35 key up Down\n5.50 key down Down\n5.55 key up Down\n"
        "5.70 key down Down\n5.75 key up Down\n5.90 key down Down\n5.95 key up Down\n"
        "6.20 key down Return\n6.25 key up Return\n";
    const struct {
        const char* what;
        std::string script;
        bool retried;
    } cases[] = {{"after the retry", retry, true},
                 {"after the return to the menu", retry + toTheMenu, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const DataDir data(c.retried ? "retry" : "menu");
        const Played run =
            play(c.script, c.retried ? "retry" : "menu", 7.0, sceneWithBlows(data.folder()), data.data());
        ASSERT_TRUE(run.dump);
        const Dump& d = *run.dump;
        EXPECT_EQ(d.object("Blows"), nullptr) << "the level was loaded afresh";
        EXPECT_EQ(d.active("Retry/RetryStart"), c.retried);
        EXPECT_EQ(d.active("HUD/StartOverlay"), !c.retried);
        EXPECT_EQ(d.fields("HUD", "MyPauseMenu").value("gamestarted", !c.retried), c.retried);
        EXPECT_EQ(d.active(kGauge), c.retried) << "the free run of night vision";
        EXPECT_EQ(data.stored("TryAgain"), 0);
        EXPECT_EQ(data.stored("RevivePoints"), -999) << "retrying costs no revive points";
        EXPECT_EQ(unexpectedErrors(run.log), "");
    }
}

}  // namespace
