// Start-menu unlocks by the stored best score: the three starting pistols, the per-button
// thresholds with their how-many-points message, and the reset of all progress.

#include <gtest/gtest.h>

#include <string>

#include "core/HowManyPointsTillUnlock.h"
#include "core/LeaderBoard.h"
#include "core/ResetHighScore.h"
#include "fixtures/HostFixture.h"
#include "host/ui/Button.h"
#include "host/ui/Canvas.h"
#include "host/ui/Text.h"
#include "online/dreamloLeaderBoard.h"

namespace gm::test {
namespace {

// Checks three menu components against the settings store: a score board that enables weapon
// buttons, a button that tells how many points are missing, and a reset that removes saved
// progress. The tests write the store first, add the component and then run a frame, because that
// first frame is when the component reads or wipes the store. Calls such as
// CheckHighScoreToAwardStartingGun come after that frame and work from what was loaded. The
// buttons, labels and boards hang under one shared menu object that carries the Canvas.
class UnlocksTest : public HostFixture {
protected:
    UnlocksTest() : menu(make("StartMenu")) { add<Canvas>(menu); }

    // The button starts locked, so a later true can come only from the component under test or
    // from the test itself.
    Button& button(const char* name) {
        Button& b = add<Button>(make(name, &menu));
        b.interactable = false;
        return b;
    }

    SceneObject& menu;
};

TEST_F(UnlocksTest, PistolsUnlockAtTheirThresholds) {
    struct Case {
        std::int32_t best;
        bool sr9, deagle, flareGun;
    };
    // Scores sit on both sides of each threshold: 4999 opens nothing and 5000 opens the SR9, so a
    // limit counts as reached when equalled. The Deagle follows at 10000 and the FlareGun at
    // 15000, and a lower gun stays open as higher ones are added.
    const Case cases[] = {
        {0, false, false, false},   {4999, false, false, false}, {5000, true, false, false},
        {9999, true, false, false}, {10000, true, true, false},  {14999, true, true, false},
        {15000, true, true, true},  {-5, false, false, false},
    };
    for (const Case& c : cases) {
        host().settings().setInt("HighScore", c.best);
        // Boards and buttons of earlier rounds are not destroyed, so a round checks the objects it
        // has just made.
        LeaderBoard& board = makeWith<LeaderBoard>("Panel", &menu);
        Button& sr9 = button("SR9");
        Button& deagle = button("Deagle");
        Button& flare = button("FlareGun");
        // The M9 is wired like the others but stays as it was at any of these scores, even 15000:
        // the check leaves its button alone.
        Button& m9 = button("M9");
        board.SR9 = &sr9.object();
        board.Deagle = &deagle.object();
        board.FlareGun = &flare.object();
        board.M9 = &m9.object();
        Text& label = add<Text>(make("Scoreboard", &menu));
        board.Scoreboard = &label;
        frames(1);
        EXPECT_EQ(label.text, "High Score: " + std::to_string(c.best));
        // Nothing unlocks before the start menu asks.
        EXPECT_FALSE(sr9.interactable) << c.best;
        board.CheckHighScoreToAwardStartingGun();
        EXPECT_EQ(sr9.interactable, c.sr9) << c.best;
        EXPECT_EQ(deagle.interactable, c.deagle) << c.best;
        EXPECT_EQ(flare.interactable, c.flareGun) << c.best;
        EXPECT_FALSE(m9.interactable) << c.best;
    }
}

TEST_F(UnlocksTest, ABestBeatenDuringTheRunCountsFromTheNextLoad) {
    host().settings().setInt("HighScore", 4000);
    LeaderBoard& board = makeWith<LeaderBoard>("Panel", &menu);
    Button& sr9 = button("SR9");
    board.SR9 = &sr9.object();
    dreamloLeaderBoard& client = add<dreamloLeaderBoard>(make("dreamloPrefab", nullptr, false));
    board.dreamlo = &client.object();
    frames(1);
    // The first frame also hands the loaded score to the client object.
    EXPECT_EQ(client.totalHighScore, 4000);
    // 6000 would be enough for the SR9, but the board still holds the 4000 it loaded, so the check
    // below opens nothing.
    host().settings().setInt("HighScore", 6000);
    board.CheckHighScoreToAwardStartingGun();
    EXPECT_FALSE(sr9.interactable);
    // An unlocked button is never locked again.
    sr9.interactable = true;
    // The held score is still 4000, under the threshold of 5000, yet the button stays open: a
    // failed check leaves it alone and does not write false.
    board.CheckHighScoreToAwardStartingGun();
    EXPECT_TRUE(sr9.interactable);
}

TEST_F(UnlocksTest, LockedButtonsSayHowManyPointsAreMissing) {
    struct Case {
        std::int32_t points, best;
        bool unlocked;
        const char* message;
    };
    // The number in the message is the threshold minus the stored best, so 3000 - 1200 gives 1800.
    // In the last row the true difference, 4294967295, does not fit 32 bits, and the message is
    // expected to stop at 2147483647.
    const Case cases[] = {
        {3000, 1200, false, "To Unlock This You Need To Beat Your High Score By 1800 Points"},
        {3000, 3000, true, "unchanged"},
        {3000, 2999, false, "To Unlock This You Need To Beat Your High Score By 1 Points"},
        {2147483647, -2147483647 - 1, false,
         "To Unlock This You Need To Beat Your High Score By 2147483647 Points"},
    };
    for (const Case& c : cases) {
        host().settings().setInt("HighScore", c.best);
        Button& b = button("Camo");
        HowManyPointsTillUnlock& info = add<HowManyPointsTillUnlock>(b.object());
        info.PointsToUnlock = c.points;
        Text& label = add<Text>(make("Info", &menu));
        // A marker text, so that an unlocked button that writes nothing can be told from one that
        // writes.
        label.setText("unchanged");
        info.DisplayInfo = &label;
        frames(1);
        EXPECT_EQ(b.interactable, c.unlocked) << c.points << " " << c.best;
        info.HowManyPointsDoINeed();
        EXPECT_EQ(label.text, c.message) << c.points << " " << c.best;
    }
}

TEST_F(UnlocksTest, ResetWipesProgressButKeepsTheHostsOwnSettings) {
    for (bool resetHost : {false, true}) {
        Settings& store = host().settings();
        store.setInt("HighScore", 15000);
        store.setInt("Coins", 300);
        store.setString("UsernameKey", "Ann");
        store.setInt("FirstTimeStartingGame1", 1);
        store.setInt("window.width", 1600);
        store.setString("input.bindings", "{}");
        // The flag has to be set before the next frame, since that frame does the wiping. The keys
        // are written anew in both rounds because the round before has removed them.
        makeWith<ResetHighScore>("Reset").resetHostSettings = resetHost;
        frames(1);
        EXPECT_FALSE(store.hasKey("HighScore"));
        EXPECT_FALSE(store.hasKey("Coins"));
        EXPECT_FALSE(store.hasKey("UsernameKey"));
        EXPECT_FALSE(store.hasKey("FirstTimeStartingGame1"));
        EXPECT_EQ(store.hasKey("window.width"), !resetHost);
        EXPECT_EQ(store.getInt("window.width", 0), resetHost ? 0 : 1600);
        EXPECT_EQ(store.getString("input.bindings"), resetHost ? "" : "{}");
    }
}

}  // namespace
}  // namespace gm::test
