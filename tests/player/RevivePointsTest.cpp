// Revive points and retry: the balance kept under "RevivePoints" that pays 10 a revive, the confirm
// control locked with the refusal shown while it falls short, the one operation that revives only
// when the points were taken; the revive counter and its offers; the retry flag "TryAgain" seen once
// after a retry; and every stored value saved at once.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "core/GetReferences.h"
#include "fixtures/HostFixture.h"
#include "host/level/LevelLibrary.h"
#include "host/level/SceneManager.h"
#include "host/ui/Button.h"
#include "host/ui/Text.h"
#include "menus/MenuFixture.h"
#include "menus/MyPauseMenu.h"
#include "player/EnableIfInternet.h"
#include "player/Health.h"
#include "player/RevivePoints.h"
#include "player/TryAgain.h"

namespace gm::test {
namespace {

namespace fs = std::filesystem;

// The player's Health in the HUD of the menu fixture, and a game-over screen carrying RevivePoints
// and EnableIfInternet with the offer, the confirm control (non-interactable, as the level sets it)
// and the labels.
class RevivePointsTest : public MenuFixture {
protected:
    RevivePointsTest() {
        player = &make("Player");
        health = &add<Health>(*player);
        GetReferences::Player = player;
        gameOver = &make("GameOver", nullptr, /*active=*/false);
        offer = &make("ReviveOffer", gameOver, false);
        confirm = &add<Button>(make("ReviveButton", offer));
        confirm->interactable = false;
        balance = &add<Text>(make("Balance", offer));
        corner = &add<Text>(make("RevivePointsCorner", gameOver));
        info = &add<Text>(make("Info", offer));
        adOffer = &make("VideoOffer", gameOver);
        points = &add<RevivePoints>(*gameOver);
        points->ReviveConfirm = &confirm->object();
        points->DisplayRevivePoints = &balance->object();
        points->DisplayRevivePoints1 = &corner->object();
        points->Info = &info->object();
        counter = &add<EnableIfInternet>(*gameOver);
        counter->CanReviveNoAds = offer;
        counter->CanRevive = adOffer;
        health->GameOver = gameOver;
        health->TheCanvas = &menu->object();
        menu->gamestarted = true;
        frames(1);
    }
    ~RevivePointsTest() override { GetReferences::Player = {}; }

    // Two blows on no armour, as zombies would strike: the game-over screen shows.
    void die() {
        health->armor = 0;
        health->armorbroke = 2;
        health->AddjustCurrentHealth(-health->curHealth);
        frames(2);
        ASSERT_TRUE(gameOver->activeInHierarchy());
    }
    bool dead() { return health->curHealth == 0 && timeScale() == 0 && gameOver->activeSelf(); }
    std::int32_t stored() { return host().settings().getInt(RevivePoints::kKey, -999); }

    SceneObject* player = nullptr;
    Health* health = nullptr;
    SceneObject* gameOver = nullptr;
    SceneObject* offer = nullptr;
    SceneObject* adOffer = nullptr;
    Button* confirm = nullptr;
    Text* balance = nullptr;
    Text* corner = nullptr;
    Text* info = nullptr;
    RevivePoints* points = nullptr;
    EnableIfInternet* counter = nullptr;
};

// From each balance the player dies and revives until the revive is refused: the balances after each
// revive, then a refusal that leaves the balance, the player dead and the control locked.
TEST_F(RevivePointsTest, EachReviveTakesTenPointsUntilFewerThanTenRemain) {
    const struct {
        const char* what;
        std::optional<std::int32_t> start;  // nothing stored: a new installation
        std::vector<std::int32_t> after;    // the balance after each revive
    } cases[] = {
        {"a new installation", std::nullopt, {0}},
        {"25 points", 25, {15, 5}},
        {"exactly 20", 20, {10, 0}},
        {"none", 0, {}},
        {"9 points", 9, {}},
        {"a negative balance", -5, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.start) {
            host().settings().setInt(RevivePoints::kKey, *c.start);
        } else {
            host().settings().deleteKey(RevivePoints::kKey);
        }
        confirm->interactable = false;
        counter->TimesRevived = 0;
        const std::int32_t first = c.start.value_or(10);
        for (std::int32_t left : c.after) {
            die();
            EXPECT_TRUE(confirm->interactable);
            EXPECT_EQ(info->text, "");
            points->ReviveWithPoints();
            EXPECT_EQ(stored(), left);
            EXPECT_EQ(health->curHealth, health->maxHealth);
            EXPECT_EQ(health->armor, 30);
            EXPECT_EQ(timeScale(), 1);
            EXPECT_FALSE(gameOver->activeSelf());
            EXPECT_EQ(balance->text, "Revive Points: " + std::to_string(left));
            EXPECT_EQ(corner->text, balance->text);
            frames(2);
        }
        const std::int32_t left = c.after.empty() ? first : c.after.back();
        die();
        EXPECT_EQ(balance->text, "Revive Points: " + std::to_string(left));
        EXPECT_EQ(corner->text, balance->text);
        EXPECT_FALSE(confirm->interactable);
        EXPECT_EQ(info->text, "You need 10 revive points!") << "shown as the screen comes up";
        info->setText("");
        points->ReviveWithPoints();
        EXPECT_EQ(info->text, "You need 10 revive points!");
        EXPECT_EQ(stored(), left);
        EXPECT_TRUE(dead()) << "no revive without the points";
        EXPECT_EQ(counter->TimesRevived, static_cast<std::int32_t>(c.after.size()));
        health->Revive();
        frames(1);
    }
    EXPECT_TRUE(errors().empty()) << errors().front();
}

// The control only records what the balance allowed when the screen last showed; the points decide.
TEST_F(RevivePointsTest, AnUnlockedControlDoesNotMakeAShortBalanceEnough) {
    host().settings().setInt(RevivePoints::kKey, 5);
    die();
    confirm->interactable = true;  // set so in the level data, or left from an earlier balance
    points->ReviveWithPoints();
    EXPECT_EQ(stored(), 5);
    EXPECT_TRUE(dead());
    EXPECT_EQ(info->text, "You need 10 revive points!");

    confirm->interactable = false;  // and a locked control refuses whatever the balance
    host().settings().setInt(RevivePoints::kKey, 30);
    points->TakeRevivePoints();
    EXPECT_EQ(stored(), 30);
}

TEST_F(RevivePointsTest, TakingThePointsAloneRevivesNoOne) {
    host().settings().setInt(RevivePoints::kKey, 10);
    die();
    points->TakeRevivePoints();
    EXPECT_EQ(stored(), 0);
    EXPECT_TRUE(dead());
    EXPECT_FALSE(confirm->interactable) << "locked once the points are spent";
    EXPECT_EQ(counter->TimesRevived, 0);
}

TEST_F(RevivePointsTest, WithoutThePlayersHealthNothingIsTaken) {
    die();
    GetReferences::Player = {};
    points->ReviveWithPoints();
    EXPECT_EQ(stored(), -999) << "the balance is untouched";
    EXPECT_EQ(errors().size(), 1u);
}

// The offer shows at the first death of a level load and stays; the other offer goes each time the
// screen hides.
TEST_F(RevivePointsTest, CounterShowsTheOfferAtTheFirstDeathAndCountsRevives) {
    EXPECT_FALSE(offer->activeSelf());
    die();
    EXPECT_TRUE(offer->activeSelf());
    points->ReviveWithPoints();
    EXPECT_EQ(counter->TimesRevived, 1);
    EXPECT_FALSE(adOffer->activeSelf()) << "hidden with the screen";
    offer->setActive(false);
    frames(1);
    die();
    EXPECT_FALSE(offer->activeSelf()) << "shown by the counter only before the first revive";
    counter->GotRevived();
    EXPECT_EQ(counter->TimesRevived, 2);
}

// "TryAgain" as the retry leaves it, and other values: only 1 shows the object, and is cleared.
TEST_F(RevivePointsTest, TryAgainShowsItsObjectOnlyForTheRetryFlag) {
    const struct {
        std::optional<std::int32_t> flag;
        bool shown;
        std::int32_t after;
    } cases[] = {{1, true, 0}, {0, false, 0}, {2, false, 2}, {-1, false, -1}, {std::nullopt, false, -999}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.flag ? std::to_string(*c.flag) : "nothing stored");
        if (c.flag) {
            host().settings().setInt("TryAgain", *c.flag);
        } else {
            host().settings().deleteKey("TryAgain");
        }
        SceneObject& level = make("Retry", nullptr, false);
        SceneObject& banner = make("RetryStart", &level, false);
        add<TryAgain>(level).Tryagain = &banner;
        level.setActive(true);
        EXPECT_EQ(banner.activeSelf(), c.shown);
        EXPECT_EQ(host().settings().getInt("TryAgain", -999), c.after);
        host().destroy(&level);
        frames(1);
    }
}

// The real reload: a level that carries TryAgain, its banner, the player and the pause menu. The retry
// shows the banner once; the next load, and a return to the menu, do not.
class RetryReloadTest : public HostFixture {
protected:
    RetryReloadTest() : dir_(makeDir()), library_(dir_), manager_(host(), library_) {
        std::string error;
        EXPECT_TRUE(library_.loadSceneList(&error)) << error;
        EXPECT_TRUE(manager_.loadSceneNow("BigScene", LoadMode::Single, &error)) << error;
    }
    ~RetryReloadTest() override { fs::remove_all(dir_); }

    bool bannerShown() {
        const SceneObject* banner = host().find("RetryStart");
        return banner && banner->activeInHierarchy();
    }
    template <class T>
    T* on(const char* name) {
        SceneObject* o = host().find(name);
        return o ? o->getComponent<T>() : nullptr;
    }

private:
    static fs::path makeDir() {
        const fs::path dir = fs::temp_directory_path() / ("gravemoor-retry-" + std::to_string(::getpid()));
        fs::create_directories(dir / "scenes");
        std::ofstream(dir / "scenes" / "index.json") << R"({ "scenes": ["BigScene"] })";
        std::ofstream(dir / "scenes" / "BigScene.json") << R"({ "objects": [
            { "name": "Retry",
              "components": [ { "type": "TryAgain", "fields": { "Tryagain": { "path": "Retry/RetryStart" } } } ],
              "children": [ { "name": "RetryStart", "active": false } ] },
            { "name": "Player", "components": [ { "type": "Health" } ] },
            { "name": "HUD", "components": [ { "type": "MyPauseMenu" } ] } ] })";
        return dir;
    }
    fs::path dir_;
    LevelLibrary library_;
    SceneManager manager_;
};

TEST_F(RetryReloadTest, TheRetryIsSeenOnceAfterTheReloadAndNotAfterAReturnToTheMenu) {
    frames(1);
    EXPECT_FALSE(bannerShown()) << "a plain start";

    on<Health>("Player")->ActivateTryAgain();
    frames(2);
    EXPECT_TRUE(bannerShown()) << "entered through the retry";
    EXPECT_EQ(host().settings().getInt("TryAgain"), 0);

    ASSERT_TRUE(SceneManager::current()->loadScene("BigScene"));
    frames(2);
    EXPECT_FALSE(bannerShown()) << "seen once";

    on<Health>("Player")->ActivateTryAgain();
    frames(2);
    ASSERT_TRUE(bannerShown());
    on<MyPauseMenu>("HUD")->MainMenu();
    frames(2);
    EXPECT_FALSE(bannerShown()) << "back to the menu is no retry";
    EXPECT_TRUE(errors().empty()) << errors().front();
}

// Every value this game keeps here is on disk the moment it changes: a second reader of the settings
// file sees it while the game still runs.
TEST(ReviveStoreTest, RevivePointsAndEveryWriteOfTheRetryFlagAreSavedAtOnce) {
    const fs::path dir = fs::temp_directory_path() / ("gravemoor-revive-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    const fs::path file = dir / "settings.db";
    CapturingLogSink sink;
    Log readerLog;
    readerLog.setSink(&sink);
    const auto onDisk = [&](std::string_view key) {
        return Settings::open(file, readerLog)->getInt(key, -999);
    };
    {
        HostOptions options;
        options.logSink = &sink;
        options.settingsFile = file;
        Host host(std::move(options));
        host.settings().setInt("RevivePoints", 25);
        ASSERT_TRUE(host.settings().save());

        SceneObject* screen = host.createObject("GameOver");
        SceneObject* confirm = host.createObject("ReviveButton", screen);
        confirm->addComponent<Button>();
        RevivePoints* points = screen->addComponent<RevivePoints>();
        points->ReviveConfirm = confirm;
        points->CheckIfHasEnoughRevivePoints();
        points->TakeRevivePoints();
        EXPECT_EQ(onDisk("RevivePoints"), 15);

        Health* health = host.createObject("Player")->addComponent<Health>();
        health->ActivateTryAgain();
        EXPECT_EQ(onDisk("TryAgain"), 1);

        SceneObject* level = host.createObject("Retry", nullptr, false);
        level->addComponent<TryAgain>();
        level->setActive(true);
        EXPECT_EQ(onDisk("TryAgain"), 0);

        host.settings().setInt("TryAgain", 1);
        ASSERT_TRUE(host.settings().save());
        host.createObject("HUD")->addComponent<MyPauseMenu>()->MainMenu();
        EXPECT_EQ(onDisk("TryAgain"), 0) << "the return to the menu";
    }
    fs::remove_all(dir);
}

}  // namespace
}  // namespace gm::test
