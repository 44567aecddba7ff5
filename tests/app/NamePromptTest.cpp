// The first launch's name prompt, the start menu's board screen and its choice of starting pistol,
// through the real executable from where a player starts: the name typed and confirmed, kept for the
// next launch, which skips the prompt; the best score on the game's own board; pistols unlocked by
// the best score.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

#include "fixtures/PlayedRun.h"
#include "host/core/Log.h"
#include "host/store/Settings.h"

namespace {

namespace fs = std::filesystem;
using gm::test::click;
using gm::test::Dump;
using gm::test::keyTap;
using gm::test::Played;
using gm::test::playFromLaunch;
using gm::test::storedInt;
using gm::test::storeInt;
using gm::test::unexpectedErrors;

constexpr const char* kPrompt = "HUD/NamePrompt";
constexpr const char* kClient = "dreamloPrefab";
constexpr const char* kContinue = "0.60 key down Return\n0.65 key up Return\n";

bool gameStarted(const Dump& d) {
    return d.fields("HUD", "MyPauseMenu").at("gamestarted").get<bool>();
}

class NamePromptTest : public ::testing::Test {
protected:
    void SetUp() override {
        data_ = fs::temp_directory_path() /
                ("gravemoor-name-" +
                 std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) +
                 std::to_string(::getpid()));
        fs::remove_all(data_);
        fs::create_directories(data_);
        storeInt(data_, gm::test::kFirstLaunchKey, 0);  // a fresh install's first launch
    }
    void TearDown() override { fs::remove_all(data_); }
    fs::path data_;
};

TEST_F(NamePromptTest, TheNameTypedAtTheFirstLaunchIsKeptAndTheNextLaunchSkipsThePrompt) {
    // Continue, the name typed over the one offered, Enter confirms; then START and a few steps.
    const Played first =
        playFromLaunch(std::string(kContinue) + "1.00 text \"Ann Lee\"\n" + keyTap(1.2, "Return") +
                           keyTap(1.6, "Return") + "1.90 key down W\n2.40 key up W\n",
                       "name-first", 2.6, data_);
    ASSERT_TRUE(first.dump);
    EXPECT_EQ(unexpectedErrors(first.log), "");
    EXPECT_NE(first.log.find("FIRST TIME PLAYING GAME"), std::string::npos);
    EXPECT_FALSE(first.dump->active(kPrompt));
    EXPECT_TRUE(gameStarted(*first.dump)) << "the Enter after the prompt pressed START";
    EXPECT_EQ(storedInt(data_, gm::test::kFirstLaunchKey), 1);
    EXPECT_EQ(gm::test::storedString(data_, "UsernameKey"), "Ann Lee");

    // The next launch: the stored name, no prompt; Enter goes straight to the start menu's START.
    const Played next =
        playFromLaunch(std::string(kContinue) + keyTap(1.0, "Return"), "name-next", 1.4, data_);
    ASSERT_TRUE(next.dump);
    EXPECT_EQ(unexpectedErrors(next.log), "");
    EXPECT_NE(next.log.find("IS NOT FIRST TIME PLAYING GAME"), std::string::npos);
    EXPECT_EQ(next.log.find("info: FIRST TIME PLAYING GAME"), std::string::npos);
    EXPECT_FALSE(next.dump->active(kPrompt));
    EXPECT_EQ(next.dump->fields(kClient, "dreamloLeaderBoard").at("Username"), "Ann Lee");
    EXPECT_TRUE(gameStarted(*next.dump));
}

TEST_F(NamePromptTest, ANameCleanedToNothingIsRefusedAndThePromptStays) {
    const Played run = playFromLaunch(std::string(kContinue) + "1.00 text \"_*/|\"\n" + keyTap(1.2, "Return"),
                                      "name-refused", 1.6, data_);
    ASSERT_TRUE(run.dump);
    const Dump& d = *run.dump;
    EXPECT_EQ(unexpectedErrors(run.log), "");
    EXPECT_TRUE(d.active(kPrompt));
    EXPECT_TRUE(d.active("HUD/NamePrompt/NoBadWords"));
    EXPECT_FALSE(d.active("HUD/NamePrompt/RequiredInfo"));
    EXPECT_NE(run.log.find("Bad word??"), std::string::npos);
    EXPECT_FALSE(gameStarted(d));
    EXPECT_NE(storedInt(data_, gm::test::kFirstLaunchKey), 1);
}

// No keys to type with: the pad's A (and a tap on CONFIRM) takes the name offered.
TEST_F(NamePromptTest, APadOrATapConfirmsTheOfferedName) {
    struct Device {
        const char* name;
        std::string presses;
    };
    const Device devices[] = {
        {"gamepad", "0.60 pad down A\n0.65 pad up A\n1.00 pad down A\n1.05 pad up A\n"},
        {"mouse", click(0.6, 640, 300) + click(1.0, 640, 250)},
    };
    for (const Device& device : devices) {
        SCOPED_TRACE(device.name);
        storeInt(data_, gm::test::kFirstLaunchKey, 0);
        const Played run = playFromLaunch(device.presses, "name-offered", 1.4, data_);
        ASSERT_TRUE(run.dump);
        EXPECT_EQ(unexpectedErrors(run.log), "");
        EXPECT_FALSE(run.dump->active(kPrompt));
        EXPECT_EQ(storedInt(data_, gm::test::kFirstLaunchKey), 1);
        const std::string name = gm::test::storedString(data_, "UsernameKey");
        EXPECT_EQ(name.rfind("Survivor", 0), 0u) << name;
        EXPECT_EQ(name.size(), 12u) << name;
    }
}

// The best score goes to the game's own board at the level's load, and the board screen lists it.
TEST_F(NamePromptTest, TheBoardScreenListsTheBestScorePostedToTheGamesOwnBoard) {
    storeInt(data_, gm::test::kFirstLaunchKey, 1);
    {
        gm::Log log;
        const auto store = gm::Settings::open(data_ / "settings.db", log);
        store->setString("UsernameKey", "Ann Lee");
        store->setInt("HighScore", 6200);
        ASSERT_TRUE(store->save());
    }
    // Continue, then LEADERBOARD (right of PISTOL, under START). Headless frames run faster than real
    // time: the run lasts long enough in frames for the board's reply to come in on a busy machine.
    const Played run =
        playFromLaunch(std::string(kContinue) + click(1.0, 810, 210), "name-board", 8.0, data_);
    ASSERT_TRUE(run.dump);
    const Dump& d = *run.dump;
    EXPECT_EQ(unexpectedErrors(run.log), "");
    EXPECT_TRUE(d.active("HUD/BoardScreen"));
    const nlohmann::json& client = d.fields(kClient, "dreamloLeaderBoard");
    EXPECT_TRUE(client.at("ShowLeaderBoard").get<bool>());
    const std::string board = client.at("highScores");
    EXPECT_EQ(board.rfind("Ann Lee|6200|", 0), 0u) << board;
    EXPECT_TRUE(fs::exists(data_ / "board.db"));
    EXPECT_EQ(d.textOf("HUD/StartOverlay/HighScoreText"), "High Score: 6200");
}

// Opening the pistol choice unlocks what the best score has earned; a locked pistol says what it
// still needs; an unlocked one picked is the gun the run starts with.
TEST_F(NamePromptTest, TheBestScoreUnlocksStartingPistolsAndThePickedOneIsHeld) {
    storeInt(data_, gm::test::kFirstLaunchKey, 1);
    storeInt(data_, "HighScore", 10000);
    const std::string script = std::string(kContinue) + click(1.0, 470, 210)  // PISTOL
                               + click(1.4, 1060, 380)                        // FLARE GUN: locked
                               + click(1.8, 780, 380)                         // DEAGLE
                               + keyTap(2.2, "Return");                       // START
    const Played run = playFromLaunch(script, "name-pistol", 2.6, data_);
    ASSERT_TRUE(run.dump);
    const Dump& d = *run.dump;
    EXPECT_EQ(unexpectedErrors(run.log), "");
    for (const auto& [pistol, open] :
         {std::pair{"M9", true}, {"SR9", true}, {"Deagle", true}, {"FlareGun", false}})
        EXPECT_EQ(
            d.fields(std::string("HUD/PistolPanel/") + pistol, "UI.Button").at("interactable").get<bool>(),
            open)
            << pistol;
    EXPECT_EQ(d.textOf("HUD/PistolPanel/Info"),
              "To Unlock This You Need To Beat Your High Score By 5000 Points");
    EXPECT_EQ(d.textOf("HUD/StartOverlay/PistolChosen"), "Pistol: Deagle");
    EXPECT_FALSE(d.active("HUD/PistolPanel"));
    EXPECT_TRUE(gameStarted(d));
    EXPECT_TRUE(d.active("Player/PlayerController/Deagle"));
    EXPECT_EQ(d.object("Player/PlayerController/Deagle")->value("tag", ""), "CurrentGun");
    EXPECT_FALSE(d.active("Player/PlayerController/M9"));
}

}  // namespace
