// The score keeper: kill credits and coin credits, every price with its guard, the two HUD texts,
// what it stores and announces when the level is left or the game quits, and the 32-bit limits.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "core/GetReferences.h"
#include "core/Score.h"
#include "fixtures/HostFixture.h"
#include "host/store/Settings.h"
#include "host/ui/Canvas.h"
#include "host/ui/Text.h"

namespace gm::test {
namespace {

using HighScore::Score;

constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();

// Stands in for the leaderboard client. It writes what it is asked into a list that outlives it
// (the quit path destroys it), with the best score the store held when "SetHighScore" arrived.
class LeaderboardStub : public Component {
    GM_COMPONENT(LeaderboardStub)
public:
    std::vector<std::string>* heard = nullptr;
    void SetHighScore() {
        heard->push_back("SetHighScore " + std::to_string(host().settings().getInt("HighScore", -1)));
    }
    void OnlyAddHighScoreWhenYouGetANewHighScore() {
        heard->push_back("OnlyAddHighScoreWhenYouGetANewHighScore");
    }
};
GM_REGISTER(LeaderboardStub, "Test.Score.LeaderboardStub", Component) {
    t.method<&LeaderboardStub::SetHighScore>("SetHighScore");
    t.method<&LeaderboardStub::OnlyAddHighScoreWhenYouGetANewHighScore>(
        "OnlyAddHighScoreWhenYouGetANewHighScore");
}

// The held gun, somewhere below the player: counts the ammunition it is sold.
class GunStub : public Component {
    GM_COMPONENT(GunStub)
public:
    int buyAmmo = 0;
    int buyHeavyAmmo = 0;
    void BuyAmmo() { ++buyAmmo; }
    void BuyHeavyAmmo() { ++buyHeavyAmmo; }
};
GM_REGISTER(GunStub, "Test.Score.GunStub", Component) {
    t.method<&GunStub::BuyAmmo>("BuyAmmo");
    t.method<&GunStub::BuyHeavyAmmo>("BuyHeavyAmmo");
}

class ScoreTest : public HostFixture {
protected:
    ScoreTest() { GetReferences::Player = nullptr; }
    ~ScoreTest() override {
        host().shutdown();  // while `heard` still exists: the keeper's teardown reports into it
        GetReferences::Player = nullptr;
    }

    // The HUD, the keeper, then the leaderboard object after it in scene order (the keeper's
    // teardown still finds the board), and the player holding a gun. With `board` false the
    // keeper's dreamloPrefab stays unset. Runs the first frame, which reads the store.
    Score& start(bool board = true) {
        SceneObject& hud = make("HUD");
        add<Canvas>(hud);
        scoreText = &add<Text>(make("ScoreText", &hud));
        coinsText = &add<Text>(make("CoinsText", &hud));
        scoreText->setText("stale");
        coinsText->setText("stale");
        keeper = &makeWith<Score>("ScoreKeeper");
        keeper->guiScore = scoreText;
        keeper->coinsText = coinsText;
        if (board) {
            SceneObject& o = make("dreamloPrefab");
            add<LeaderboardStub>(o).heard = &heard;
            keeper->dreamloPrefab = &o;
        }
        SceneObject& player = make("Player");
        gun = &add<GunStub>(make("Gun", &make("PlayerController", &player)));
        GetReferences::Player = &player;
        frames(1);
        return *keeper;
    }
    void storeCoins(std::int32_t coins) { host().settings().setInt("Coins", coins); }
    void storeBest(std::int32_t best) { host().settings().setInt("HighScore", best); }
    std::int32_t stored(const char* key) { return host().settings().getInt(key, -12345); }
    void call(const char* operation) { host().send(&keeper->object(), Name(operation)); }
    std::string texts() const { return scoreText->text + " / " + coinsText->text; }

    Text* scoreText = nullptr;
    Text* coinsText = nullptr;
    Score* keeper = nullptr;
    GunStub* gun = nullptr;
    std::vector<std::string> heard;  // what the leaderboard stub was asked, in order
};

const std::string kSet = "SetHighScore";
const std::string kOnlyAdd = "OnlyAddHighScoreWhenYouGetANewHighScore";

TEST_F(ScoreTest, FirstRunStartsAtZeroWithBothTextsZero) {
    Score& s = start();
    EXPECT_EQ(s.score, 0);
    EXPECT_EQ(s.highScore, 0);
    EXPECT_EQ(s.coins, 0);
    EXPECT_FALSE(s.hardmode);
    EXPECT_EQ(texts(), "0 / 0");
    EXPECT_TRUE(errors().empty());
}

TEST_F(ScoreTest, StoredBalanceShowsOnlyFromTheFirstChange) {
    storeCoins(1500);
    storeBest(900);
    Score& s = start();
    EXPECT_EQ(s.coins, 1500);
    EXPECT_EQ(s.highScore, 900);
    EXPECT_EQ(texts(), "0 / 0") << "the stored balance is not shown at start";
    frames(5);
    EXPECT_EQ(texts(), "0 / 0");
    call("MoneyDrop");
    EXPECT_EQ(texts(), "0 / 1600");
    call("NightVisionCost");
    EXPECT_EQ(texts(), "0 / 1575");
}

TEST_F(ScoreTest, DisplayScoreAndCoinsShowsTheStoredBalanceWithoutChangingIt) {
    storeCoins(1500);
    Score& s = start();
    call("DisplayScoreAndCoins");
    EXPECT_EQ(texts(), "0 / 1500");
    EXPECT_EQ(s.coins, 1500);
}

// Kill credits count double in hard mode; coin credits do not.
TEST_F(ScoreTest, EveryCreditAddsItsAmountAndRefreshesBothTexts) {
    struct Case {
        const char* operation;
        bool hard;
        std::int32_t points;
        std::int32_t coins;
        bool doublePointsLine;
    };
    const Case cases[] = {
        {"React", false, 50, 0, false},         {"React", true, 100, 0, false},
        {"React1", false, 100, 0, false},       {"React1", true, 200, 0, false},
        {"React2", false, 150, 0, false},       {"React2", true, 300, 0, false},
        {"DoublePoints", false, 20, 0, true},   {"DoublePoints", true, 40, 0, true},
        {"DoublePoints1", false, 100, 0, true}, {"DoublePoints1", true, 200, 0, true},
        {"DoublePoints2", false, 200, 0, true}, {"DoublePoints2", true, 400, 0, true},
        {"MoneyDrop", false, 0, 100, false},    {"MoneyDrop", true, 0, 100, false},
        {"VideoReward", false, 0, 250, false},  {"VideoReward", true, 0, 250, false},
    };
    storeCoins(1000);
    Score& s = start();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.operation) + (c.hard ? " in hard mode" : ""));
        s.score = 7;
        s.coins = 1000;
        s.hardmode = c.hard;
        clearLog();
        call(c.operation);
        EXPECT_EQ(s.score, 7 + c.points);
        EXPECT_EQ(s.coins, 1000 + c.coins);
        EXPECT_EQ(texts(), std::to_string(7 + c.points) + " / " + std::to_string(1000 + c.coins));
        EXPECT_EQ(infos(), c.doublePointsLine ? std::vector<std::string>{"doublepoints?"}
                                              : std::vector<std::string>{});
        EXPECT_TRUE(errors().empty());
    }
}

TEST_F(ScoreTest, HardModeIsSwitchedOnlyOnAndDoublesTheNextKill) {
    Score& s = start();
    call("ishardmode");
    call("ishardmode");
    EXPECT_TRUE(s.hardmode);
    call("DoublePoints");  // a plain zombie under double points in hard mode
    EXPECT_EQ(s.score, 40);
    call("React");
    EXPECT_EQ(s.score, 140);
}

// Prices. "refreshed" tells whether both texts were rewritten: the run's score is set behind the
// keeper's back first, so a refresh shows it and a refused price leaves the start texts.
TEST_F(ScoreTest, EveryPriceTakesItsAmountOnlyWhenItsGuardHolds) {
    struct Case {
        const char* operation;
        std::int32_t before;
        std::int32_t after;
        bool refreshed;
    };
    const Case cases[] = {
        // Each wall gun's price is taken only from a balance that covers it.
        {"GunCostSMG", 49, 49, false},
        {"GunCostSMG", 50, 0, true},
        {"GunCostUMP", 74, 74, false},
        {"GunCostUMP", 75, 0, true},
        {"GunCostM4", 99, 99, false},
        {"GunCostM4", 100, 0, true},
        {"GunCostAK", 99, 99, false},
        {"GunCostAK", 100, 0, true},
        {"GunCostSniper", 1, 1, false},
        {"GunCostSniper", 499, 499, false},
        {"GunCostSniper", 500, 0, true},
        {"GunCostRPG", 499, 499, false},
        {"GunCostRPG", 500, 0, true},
        {"GunCostRPG", -20, -20, false},
        {"GunCostPizzaGun", 249, 249, false},
        {"GunCostPizzaGun", 250, 0, true},
        {"GunCostSniper", 2000, 1500, true},
        {"ammocost", 99, 99, false},
        {"ammocost", 100, 0, true},
        {"ammocost", 350, 250, true},
        {"heavyammocost", 99, 99, false},
        {"heavyammocost", 100, 0, true},
        {"cost", 499, 499, false},
        {"cost", 500, 0, true},
        {"cost", 1200, 700, true},
        // Unguarded: the balance may go below zero, and is shown so.
        {"UpgradeCost", 0, -2500, true},
        {"UpgradeCost", 3000, 500, true},
        {"ArmorCost", 0, -100, true},
        {"ArmorCost", -100, -200, true},
        {"NightVisionCost", 10, -15, true},
        {"NightVisionCost", 0, -25, true},
    };
    Score& s = start();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.operation) + " with " + std::to_string(c.before) + " coins");
        s.coins = c.before;
        s.score = 7;
        scoreText->setText("0");
        coinsText->setText("0");
        clearLog();
        call(c.operation);
        EXPECT_EQ(s.coins, c.after);
        EXPECT_EQ(s.score, 7) << "prices never touch the run's points";
        EXPECT_EQ(texts(), c.refreshed ? "7 / " + std::to_string(c.after) : "0 / 0");
        const bool shortForBox = std::string(c.operation) == "cost" && !c.refreshed;
        EXPECT_EQ(infos(),
                  shortForBox ? std::vector<std::string>{"Not Enough Points"} : std::vector<std::string>{});
        EXPECT_TRUE(errors().empty());
    }
}

// What the stations go by: the charge says whether it was taken, and takes nothing when it was not.
TEST_F(ScoreTest, AWallGunsPriceSaysWhetherItWasTaken) {
    using HighScore::WallGun;
    const struct {
        WallGun gun;
        std::int32_t price;
    } cases[] = {{WallGun::Sniper, 500}, {WallGun::M4, 100}, {WallGun::SMG, 50},      {WallGun::RPG, 500},
                 {WallGun::AK, 100},     {WallGun::UMP, 75}, {WallGun::PizzaGun, 250}};
    Score& s = start();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.price);
        s.coins = c.price - 1;
        EXPECT_FALSE(s.chargeForGun(c.gun));
        EXPECT_EQ(s.coins, c.price - 1);
        s.coins = c.price;
        EXPECT_TRUE(s.chargeForGun(c.gun));
        EXPECT_EQ(s.coins, 0);
        EXPECT_EQ(coinsText->text, "0");
    }
}

// The mystery box hands out a gun only when told the keeper took the coins.
TEST_F(ScoreTest, TheBoxPriceSaysWhetherItWasCharged) {
    Score& s = start();
    const struct {
        std::int32_t before;
        bool charged;
        std::int32_t after;
    } cases[] = {{499, false, 499}, {500, true, 0}, {-1, false, -1}, {501, true, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.before);
        s.coins = c.before;
        EXPECT_EQ(s.cost(), c.charged);
        EXPECT_EQ(s.coins, c.after);
    }
}

TEST_F(ScoreTest, AmmoPricesSellToTheHeldGunOnlyOnceThePriceIsPaid) {
    Score& s = start();
    s.coins = 99;
    call("ammocost");
    call("heavyammocost");
    EXPECT_EQ(gun->buyAmmo + gun->buyHeavyAmmo, 0) << "a refused price sends nothing";
    EXPECT_TRUE(errors().empty()) << "not even a broadcast";

    s.coins = 100;
    call("ammocost");
    EXPECT_EQ(gun->buyAmmo, 1);
    EXPECT_EQ(gun->buyHeavyAmmo, 0);
    s.coins = 100;
    call("heavyammocost");
    EXPECT_EQ(gun->buyAmmo, 1);
    EXPECT_EQ(gun->buyHeavyAmmo, 1);
    EXPECT_EQ(s.coins, 0);
}

TEST_F(ScoreTest, AmmoBoughtWithNoGunHeldKeepsTheCoinsSpentAndReportsTheMissingReceiver) {
    Score& s = start();
    gun->object().setActive(false);  // the chainsaw is out: no gun answers
    s.coins = 150;
    call("ammocost");
    EXPECT_EQ(s.coins, 50);
    ASSERT_EQ(errors().size(), 1u);
    EXPECT_NE(errors()[0].find("BuyAmmo"), std::string::npos) << errors()[0];
    EXPECT_EQ(gun->buyAmmo, 0);
}

TEST_F(ScoreTest, LeavingTheLevelStoresTheBalanceAndANewBestThenTellsTheLeaderboardInOrder) {
    storeCoins(200);
    storeBest(1000);
    Score& s = start();
    s.score = 1001;
    call("MoneyDrop");
    keeper->object().setActive(false);
    EXPECT_EQ(stored("Coins"), 300);
    EXPECT_EQ(stored("HighScore"), 1001);
    EXPECT_EQ(heard, (std::vector<std::string>{kSet + " 1001", kOnlyAdd}))
        << "the best score is stored before it is announced";
    EXPECT_EQ(s.highScore, 1000) << "the keeper's own best score is left as it was read";
    EXPECT_TRUE(errors().empty());
}

TEST_F(ScoreTest, ARunThatOnlyEqualsOrMissesTheBestStoresTheBalanceAlone) {
    for (std::int32_t runScore : {1000, 999, 0}) {
        SCOPED_TRACE("run score " + std::to_string(runScore));
        storeCoins(-40);
        storeBest(1000);
        Score& s = start();
        s.score = runScore;
        s.coins = 60;
        keeper->object().setActive(false);
        EXPECT_EQ(stored("Coins"), 60);
        EXPECT_EQ(stored("HighScore"), 1000);
        EXPECT_TRUE(heard.empty());
        EXPECT_TRUE(errors().empty());
        host().destroyImmediate(&keeper->object());
    }
}

TEST_F(ScoreTest, ANewBestWithNoLeaderboardObjectIsStoredAndBothMessagesReportNoReceiver) {
    Score& s = start(/*board=*/false);
    s.score = 50;
    s.setEnabled(false);
    EXPECT_EQ(stored("HighScore"), 50);
    EXPECT_EQ(stored("Coins"), 0);
    ASSERT_EQ(errors().size(), 2u);
    EXPECT_NE(errors()[0].find(kSet), std::string::npos) << errors()[0];
    EXPECT_NE(errors()[1].find(kOnlyAdd), std::string::npos) << errors()[1];
}

// The quit hook persists, then the teardown disables the keeper, which persists again: its best
// score is not updated in between, so a new best is written and announced twice.
TEST_F(ScoreTest, QuittingPersistsTwiceAndAnnouncesANewBestTwice) {
    storeBest(10);
    Score& s = start();
    s.score = 75;
    call("VideoReward");
    host().shutdown();
    EXPECT_EQ(heard, (std::vector<std::string>{kSet + " 75", kOnlyAdd, kSet + " 75", kOnlyAdd}));
    EXPECT_EQ(stored("Coins"), 250);
    EXPECT_EQ(stored("HighScore"), 75);
    EXPECT_TRUE(errors().empty());
}

TEST_F(ScoreTest, BalanceAndBestScoreCarryOverToTheNextRun) {
    storeCoins(1500);
    Score& first = start();
    call("MoneyDrop");
    call("React2");
    call("cost");
    EXPECT_EQ(first.coins, 1100);
    restartHost();
    clearLog();
    heard.clear();

    Score& second = start();
    EXPECT_EQ(second.coins, 1100);
    EXPECT_EQ(second.highScore, 150);
    EXPECT_EQ(second.score, 0) << "a run's points are never stored as such";
    EXPECT_EQ(texts(), "0 / 0");
    call("React");
    EXPECT_EQ(texts(), "50 / 1100");
}

// A keeper that never reached its first frame has not read the store: whatever ends it, the
// balance of earlier runs must survive (it would otherwise be stored as 0).
TEST_F(ScoreTest, AKeeperEndedBeforeItsFirstFrameLeavesTheStoreAlone) {
    struct Case {
        const char* how;
        void (*end)(Host&, Score&);
    };
    const Case cases[] = {
        {"disabled", [](Host&, Score& s) { s.setEnabled(false); }},
        {"deactivated", [](Host&, Score& s) { s.object().setActive(false); }},
        {"destroyed", [](Host& h, Score& s) { h.destroyImmediate(&s.object()); }},
        {"quit", [](Host& h, Score&) { h.shutdown(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        restartHost();
        storeCoins(1500);
        storeBest(800);
        Score& s = makeWith<Score>("ScoreKeeper");
        s.score = 900;  // as if set by level data
        c.end(host(), s);
        EXPECT_EQ(stored("Coins"), 1500);
        EXPECT_EQ(stored("HighScore"), 800);
        EXPECT_TRUE(errors().empty()) << "and nothing was announced";
    }
}

TEST_F(ScoreTest, SumsStopAtTheLimitsOfA32BitInteger) {
    storeCoins(kMax - 50);
    Score& s = start();
    call("VideoReward");
    EXPECT_EQ(s.coins, kMax);
    call("MoneyDrop");
    EXPECT_EQ(s.coins, kMax);
    EXPECT_EQ(coinsText->text, "2147483647");

    s.coins = kMin + 100;
    call("UpgradeCost");
    EXPECT_EQ(s.coins, kMin);
    call("ArmorCost");
    EXPECT_EQ(s.coins, kMin);
    EXPECT_EQ(coinsText->text, "-2147483648");

    s.score = kMax - 10;
    s.hardmode = true;
    call("DoublePoints2");
    EXPECT_EQ(s.score, kMax);

    s.setEnabled(false);
    EXPECT_EQ(stored("Coins"), kMin);
    EXPECT_EQ(stored("HighScore"), kMax);
}

// What is stored is saved at once, not only when the game ends: a second reader of the settings
// file sees it while the game still runs.
TEST(ScoreStoreTest, PersistingSavesTheStoreAtOnce) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("gravemoor-score-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    const fs::path file = dir / "settings.db";
    CapturingLogSink sink;
    {
        HostOptions options;
        options.logSink = &sink;
        options.settingsFile = file;
        Host host(std::move(options));
        host.settings().setInt("Coins", 40);
        ASSERT_TRUE(host.settings().save());
        SceneObject* o = host.createObject("ScoreKeeper");
        Score* s = o->addComponent<Score>();
        host.frame(0.02);
        s->score = 60;
        s->coins = 90;
        o->setActive(false);  // leaves the level: required messages to no board write errors

        Log readerLog;
        readerLog.setSink(&sink);
        std::unique_ptr<Settings> reader = Settings::open(file, readerLog);
        EXPECT_EQ(reader->getInt("Coins", -1), 90);
        EXPECT_EQ(reader->getInt("HighScore", -1), 60);
    }
    fs::remove_all(dir);
}

}  // namespace
}  // namespace gm::test
