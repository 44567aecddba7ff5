// The player's health and armour: the one adjustment rule with its armour-break counter, the
// low-health warnings, death (repeated every frame while dead) and revive, the restart, the armour
// booth's panels, the hurt overlay and the switches.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/Score.h"
#include "fixtures/HostFixture.h"
#include "host/audio/AudioSource.h"
#include "host/net/Device.h"
#include "host/physics/BoxCollider.h"
#include "menus/MenuFixture.h"
#include "player/Health.h"

namespace gm::test {
namespace {

// Each test builds a small scene in the fixture's constructor, with one Health whose public
// references point at objects the tests can inspect. A test sets armor, armorbroke and curHealth
// directly, calls a method or hands over a trigger contact, then reads back fields, panels, labels
// and the time scale. Frames are part of the behaviour: a frame's refresh raises the break
// counter, rewrites the labels and repeats death, while step moves the delayed hides and checks
// along. State carries over between calls on the shared Health, so table-driven tests set what
// they depend on at the start of each case.
const AssetRef kBreathing{"sound", "breathing_scared"};

// The player inside the HUD of the menu fixture, with everything its Health is wired to.
class HealthTest : public MenuFixture {
protected:
    HealthTest() {
        player = &make("Player");
        player->setTag("Player");
        health = &add<Health>(*player);
        SceneObject& breathingObject = make("Breathing", player);
        breathing = &add<AudioSource>(breathingObject);
        // Breaths are counted from the log of played sounds, so the source must not start by
        // itself.
        breathing->playOnAwake = false;
        cameraObject = &make("PlayerController", player);
        sound = &make("Sound");
        // Starts hidden, so finding it active in expectDead proves that death turned it on.
        gameOver = &make("GameOver", nullptr, /*active=*/false);
        hurtImage = &make("HurtImage", nullptr, /*active=*/false);
        keeper = &makeWith<HighScore::Score>("ScoreKeeper");
        SceneObject& booth = make("ArmourBooth");
        notEnough = &make("NotEnoughCoinsForArmor", &booth, false);
        buy = &make("BuyArmor", &booth, false);
        full = &make("ArmorIsFull", &booth, false);
        boothVolume = &make("BoothVolume", &booth);
        // The tag goes on the volume and not on the booth itself, because the volume's collider is
        // what the tests hand over as the contact.
        boothVolume->setTag("ArmourBooth");
        boothCollider = &add<BoxCollider>(*boothVolume);
        zombie = &make("Zombie");
        zombie->setTag("Ghoul");
        zombieCollider = &add<BoxCollider>(*zombie);

        // The references are filled in before the first frame below, so the first refresh already
        // finds them.
        health->BreathingScaredAudio = breathing;
        health->BreathingScared = kBreathing;
        health->Sound = sound;
        health->GameOver = gameOver;
        health->HurtImage = hurtImage;
        // Health is given the scene object that holds the keeper, not the component itself.
        health->CoinsInt = &keeper->object();
        health->NotEnoughCoinsForArmor = notEnough;
        health->BuyArmor = buy;
        health->ArmorIsFull = full;
        health->TheCanvas = &menu->object();
        health->Life = scoreLabel;  // any HUD text will do
        // From here on scoreLabel shows health and fireLabel shows armour, which is how the later
        // text checks must be read.
        health->Armor = fireLabel;
        // Death has to switch this off, and the check in expectDead would prove nothing if it were
        // off from the start.
        menu->gamestarted = true;
        frames(1);
    }

    // A fresh Health with these numbers, for the rule alone.
    Health& healthWith(std::int32_t armour, std::int32_t counter, std::int32_t current) {
        // None of the fixture's references are set on it, so even the case that ends at 0 health
        // must work without them.
        Health& h = makeWith<Health>("Bare");
        h.armor = armour;
        h.armorbroke = counter;
        h.curHealth = current;
        return h;
    }
    int breaths() {
        int n = 0;
        // The comparison adds 1 for a match and 0 otherwise. The count covers the whole log since
        // the fixture was built, so callers compare it before and after a blow.
        for (const Audio::Played& p : audio().played()) n += p.clip == kBreathing.name;
        return n;
    }

    // Uses EXPECT throughout, so one run reports each trace of death that is wrong. It changes
    // nothing and can be called again after more frames.
    void expectDead() {
        EXPECT_EQ(health->curHealth, 0);
        EXPECT_EQ(timeScale(), 0);
        EXPECT_FALSE(breathing->enabled());
        EXPECT_FALSE(menu->object().getComponent<Canvas>()->enabled()) << "the HUD is off";
        EXPECT_FALSE(menu->gamestarted);
        EXPECT_TRUE(menu->gameover);
        EXPECT_FALSE(sound->activeSelf());
        EXPECT_TRUE(gameOver->activeSelf());
        EXPECT_TRUE(input().cursorVisible());
    }
    // The order is not enough coins, buy, full, and the expected vectors rely on it. Only each
    // panel's own flag is read, whatever its parents do.
    std::vector<bool> panels() const {
        return {notEnough->activeSelf(), buy->activeSelf(), full->activeSelf()};
    }

    // The scene owns what these point to. After a level reload they must not be followed, so the
    // retry test watches the old player through an ObjectRef.
    SceneObject* player = nullptr;
    SceneObject* cameraObject = nullptr;
    Health* health = nullptr;
    AudioSource* breathing = nullptr;
    SceneObject* sound = nullptr;
    SceneObject* gameOver = nullptr;
    SceneObject* hurtImage = nullptr;
    HighScore::Score* keeper = nullptr;
    SceneObject* notEnough = nullptr;
    SceneObject* buy = nullptr;
    SceneObject* full = nullptr;
    SceneObject* boothVolume = nullptr;
    BoxCollider* boothCollider = nullptr;
    SceneObject* zombie = nullptr;
    BoxCollider* zombieCollider = nullptr;
};

// With armour above 0 the counter drops to 0 and only a big enough loss counts: 9 is ignored, 10
// is taken. Armour 12 hit by 10 leaves 2; armour 20 hit by 30 stops at 0, and the counter becomes
// 1. Without armour the counter first rises by one, up to 3, and health changes only if it has
// then reached 2. So counter 1 with a blow of 10 gives 2 and health 40, but counter 0 gives 1 and
// health stays 50.
TEST_F(HealthTest, AdjustmentRuleTakesBlowsOnArmourFirstAndCountsBreaks) {
    const struct {
        const char* what;
        // The rows are filled by position: state before, adjustment, then the expected state in
        // the same order as before.
        std::int32_t armour, counter, health, adj;
        std::int32_t armourAfter, counterAfter, healthAfter;
    } cases[] = {
        {"blow of 10 breaks 10 armour, health untouched", 10, 0, 50, -10, 0, 1, 50},
        {"fire on full armour is absorbed whole", 30, 0, 50, -30, 0, 1, 50},
        {"the excess of a breaking blow is lost", 20, 0, 50, -30, 0, 1, 50},
        {"armour that holds takes the blow alone", 12, 0, 50, -10, 2, 0, 50},
        {"a loss of 9 is ignored while armour lasts", 5, 0, 50, -9, 5, 0, 50},
        {"a loss of 5 is ignored while armour lasts", 5, 0, 50, -5, 5, 0, 50},
        {"heals are ignored while armour lasts", 5, 0, 30, 20, 5, 0, 30},
        {"any adjustment with armour resets the counter", 10, 3, 50, 0, 10, 0, 50},
        {"the refresh after a break raises the counter", 0, 1, 50, 0, 0, 2, 50},
        {"a blow right after the break raises it and hurts", 0, 1, 50, -10, 0, 2, 40},
        {"a heal right after the break raises it and heals", 0, 1, 20, 20, 0, 2, 40},
        {"a run that starts without armour: the first refresh only counts", 0, 0, 50, 0, 0, 1, 50},
        {"a blow before the counter reaches 2 leaves health", 0, 0, 50, -10, 0, 1, 50},
        {"blows reach health once broken", 0, 2, 50, -10, 0, 3, 40},
        {"the counter stops at 3", 0, 3, 50, -10, 0, 3, 40},
        {"heals are capped at the maximum", 0, 3, 40, 20, 0, 3, 50},
        {"health never goes below 0", 0, 3, 5, -30, 0, 3, 0},
        {"negative armour counts as none", -10, 0, 50, 0, 0, 1, 50},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Health& h = healthWith(c.armour, c.counter, c.health);
        h.AddjustCurrentHealth(c.adj);
        EXPECT_EQ(h.armor, c.armourAfter);
        EXPECT_EQ(h.armorbroke, c.counterAfter);
        EXPECT_EQ(h.curHealth, c.healthAfter);
        // The cap the table relies on: 40 plus a heal of 20 would be 60 and stops at 50. An
        // adjustment must not move the maximum itself.
        EXPECT_EQ(h.maxHealth, 50);
        // Removed at once, so the unwired Health never reaches a frame and its refresh.
        host().destroyImmediate(&h.object());
    }
}

TEST_F(HealthTest, TheBlowAfterBreakingArmourHurtsOnceTheFrameHasRefreshed) {
    health->armor = 10;
    // The blow empties the armour and sets the counter to 1. The frame's refresh raises it to 2
    // without touching health, so the next blow finds it at 3 and takes 50 down to 40.
    health->AddjustCurrentHealth(-10);
    frames(1);
    EXPECT_EQ(fireLabel->text, "0") << "the HUD shows the broken armour";
    EXPECT_EQ(scoreLabel->text, "50");
    health->AddjustCurrentHealth(-10);
    EXPECT_EQ(health->curHealth, 40);
    EXPECT_TRUE(health->beingattacked);
}

TEST_F(HealthTest, LowHealthBlowBreathesAndVibratesOnlyWhenSwitchedOn) {
    const struct {
        std::int32_t health, adj;
        bool vibrate, warns;
    } cases[] = {
        {31, -10, false, false},  // 21 is above the threshold
        {30, -10, false, true},   // 20 is at it
        {25, -10, false, true},  {25, -10, true, true},
        {5, -30, true, true},  // tested before clamping: the killing blow warns too
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.health << " " << c.adj << (c.vibrate ? " vibrating" : ""));
        // Revive switches the breathing source back on after a killing case. It also refills
        // health and armour, so it has to come before the case's own numbers.
        health->Revive();
        health->armor = 0;
        // No armour and a counter of 2 let the very next blow reach health.
        health->armorbroke = 2;
        health->curHealth = c.health;
        health->VibrateWhenLowHealth = c.vibrate;
        // Both logs only grow during the test, so each case measures the difference.
        const int breathsBefore = breaths();
        const std::uint64_t vibrationsBefore = vibrationRequests();
        health->AddjustCurrentHealth(c.adj);
        EXPECT_EQ(breaths() - breathsBefore, c.warns ? 1 : 0);
        // Vibration needs a low-health blow and the switch together, while the breath above needs
        // only the blow.
        EXPECT_EQ(vibrationRequests() - vibrationsBefore, c.warns && c.vibrate ? 1u : 0u);
    }
}

TEST_F(HealthTest, DeathFreezesTheGameAndItsStepsRepeatEveryFrame) {
    health->armor = 0;
    health->armorbroke = 2;
    health->curHealth = 5;
    health->AddjustCurrentHealth(-30);
    // Checked before a frame has passed: death takes effect inside the adjustment call itself.
    expectDead();

    // Each frame's refresh runs the steps again, undoing whatever was changed in between.
    gameOver->setActive(false);
    sound->setActive(true);
    input().setCursorVisible(false);
    host().clock().setTimeScale(1);
    frames(1);
    expectDead();
    // Many repeats must leave the same state and log no errors.
    frames(10);
    expectDead();
    EXPECT_EQ(scoreLabel->text, "0");
    // The message is built only when the check fails, so front() is not called on an empty list.
    EXPECT_TRUE(errors().empty()) << errors().front();
}

TEST_F(HealthTest, MaximumOfZeroKillsAtTheFirstRefreshAndIsThenRaisedToOne) {
    // The refresh caps health at the maximum of 0, which is death, and only then raises the
    // maximum to 1. In the other order health would be capped at 1 and the player would live.
    health->maxHealth = 0;
    frames(1);
    EXPECT_EQ(health->maxHealth, 1);
    expectDead();
}

TEST_F(HealthTest, ReviveContinuesTheRunWithFullHealthAndArmour) {
    // A maximum other than the usual 50 shows that Revive fills up to the current maximum and not
    // to a fixed number.
    health->maxHealth = 80;
    health->armor = 0;
    health->armorbroke = 3;
    health->curHealth = 10;
    health->AddjustCurrentHealth(-10);
    // Lets the per-frame death steps run before the revive, as they would while the game-over
    // screen is up.
    frames(2);
    health->Revive();
    EXPECT_TRUE(breathing->enabled());
    EXPECT_EQ(timeScale(), 1);
    EXPECT_EQ(health->curHealth, 80);
    EXPECT_EQ(health->armor, 30);
    EXPECT_TRUE(menu->object().getComponent<Canvas>()->enabled());
    EXPECT_TRUE(menu->gamestarted);
    EXPECT_FALSE(menu->gameover);
    EXPECT_TRUE(sound->activeSelf());
    EXPECT_FALSE(gameOver->activeSelf());
    // If anything of the death state were left, a refresh would freeze the game again within these
    // frames.
    frames(3);
    EXPECT_EQ(scoreLabel->text, "80");
    EXPECT_EQ(fireLabel->text, "30");
    EXPECT_EQ(timeScale(), 1);
    EXPECT_FALSE(gameOver->activeSelf());
    health->AddjustCurrentHealth(-10);
    EXPECT_EQ(health->armor, 20) << "the new armour takes the next blow";
    EXPECT_EQ(health->curHealth, 80);
}

TEST_F(HealthTest, TryAgainStoresTheFlagAndReloadsTheLevel) {
    // Declared before the retry so that there is a level for the reload to load.
    LevelOnDisk level(host());
    health->armor = 0;
    health->armorbroke = 2;
    health->curHealth = 1;
    health->AddjustCurrentHealth(-10);
    // An ObjectRef becomes empty when its object is destroyed, which a plain pointer could not
    // show.
    ObjectRef oldPlayer = player;
    health->ActivateTryAgain();
    // The time scale and the stored flag are checked straight after the call; the new level is
    // looked for only after a frame.
    EXPECT_EQ(timeScale(), 1);
    EXPECT_EQ(host().settings().getInt("TryAgain"), 1);
    frames(1);
    EXPECT_FALSE(oldPlayer);
    EXPECT_NE(host().find("FreshLevel"), nullptr);
    EXPECT_EQ(timeScale(), 1);
}

// Armour of 30 or more shows the full panel whatever the balance. Below that, 100 coins decide: 99
// gives not enough, 100 gives buy.
TEST_F(HealthTest, BoothShowsOnePanelByArmourAndCoins) {
    const struct {
        std::int32_t armour, coins;
        std::vector<bool> shown;  // not enough coins, buy, full
    } cases[] = {
        {0, 99, {true, false, false}},   {29, 100, {false, true, false}},
        {0, 5000, {false, true, false}}, {30, 40, {false, false, true}},  // full wins over too few coins
        {30, 500, {false, false, true}}, {45, 100, {false, false, true}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "armour " << c.armour << ", coins " << c.coins);
        // With all three showing beforehand, a case passes only if the method also hides the two
        // that do not apply.
        for (SceneObject* p : {notEnough, buy, full}) p->setActive(true);
        health->armor = c.armour;
        keeper->coins = c.coins;
        health->CheckWhichButtonToDisplay();
        EXPECT_EQ(panels(), c.shown);
    }
}

TEST_F(HealthTest, StandingInTheBoothKeepsThePanelsCurrentAndLeavingHidesThem) {
    keeper->coins = 150;
    health->armor = 5;
    // The contact is handed over directly, without a physics world, and the panels are set at
    // once.
    host().deliverTriggerStay(*player, *boothCollider);
    EXPECT_EQ(panels(), (std::vector<bool>{false, true, false}));

    health->BuyArmour();  // the buy control also calls the keeper's ArmorCost
    // The price of 100 leaves 50 coins. That is too few for another purchase, yet the full panel
    // must win once the panels are evaluated again.
    keeper->ArmorCost();
    EXPECT_EQ(health->armor, 30);
    step(0.18);
    EXPECT_EQ(panels(), (std::vector<bool>{false, true, false})) << "re-evaluated only after 0.2 s";
    // 0.18 and 0.02 make up the 0.2 s. No second contact is handed over, so the first one must
    // have left this check pending.
    step(0.02);
    EXPECT_EQ(panels(), (std::vector<bool>{false, false, true}));

    host().deliverTriggerExit(*player, *boothCollider);
    EXPECT_EQ(panels(), (std::vector<bool>{false, false, false}));
    host().deliverTriggerStay(*player, *zombieCollider);
    EXPECT_EQ(panels(), (std::vector<bool>{false, false, false})) << "only the booth's volume counts";
}

TEST_F(HealthTest, HurtOverlayShowsWhileAttackedAndHidesThreeSecondsAfterTheZombieLeaves) {
    host().deliverTriggerStay(*player, *zombieCollider);
    EXPECT_FALSE(hurtImage->activeSelf()) << "a zombie near the player that has not struck";

    health->AddjustCurrentHealth(-10);  // on the armour: still an attack
    // The blow only sets beingattacked; it is the next contact with the zombie that brings the
    // overlay up.
    host().deliverTriggerStay(*player, *zombieCollider);
    EXPECT_TRUE(hurtImage->activeSelf());

    // Leaving clears the flag at once and starts the three seconds until the overlay hides.
    host().deliverTriggerExit(*player, *zombieCollider);
    EXPECT_FALSE(health->beingattacked);
    step(1);
    health->AddjustCurrentHealth(-10);  // struck again before the overlay went
    host().deliverTriggerStay(*player, *zombieCollider);
    // 1 and 1.98 make 2.98 s since the zombie left, so the overlay still shows; the last 0.02
    // reaches 3 s and hides it.
    step(1.98);
    EXPECT_TRUE(hurtImage->activeSelf());
    step(0.02);
    EXPECT_FALSE(hurtImage->activeSelf()) << "a new contact does not cancel the pending hide";
    host().deliverTriggerStay(*player, *boothCollider);
    EXPECT_FALSE(hurtImage->activeSelf());
}

TEST_F(HealthTest, SwitchesForHardModeVibrationAndZombieVoices) {
    EXPECT_TRUE(health->ZombieSound) << "on from the first frame";
    // One pair lies above 50 and one below, so hard mode must set both values and not merely cap
    // them.
    for (auto [max, current] : {std::pair{100, 80}, std::pair{30, 10}}) {
        health->maxHealth = max;
        health->curHealth = current;
        health->hardmode();
        EXPECT_EQ(health->maxHealth, 50);
        EXPECT_EQ(health->curHealth, 50);
    }
    health->ToggleVibrate();
    EXPECT_TRUE(health->VibrateWhenLowHealth);
    health->ToggleVibrate();
    EXPECT_FALSE(health->VibrateWhenLowHealth);
    health->ZombieSoundOff();
    EXPECT_FALSE(health->ZombieSound);
    health->ZombieSoundOn();
    EXPECT_TRUE(health->ZombieSound);
}

TEST_F(HealthTest, ReactPrimesPositiveArmourToBreakAndTurnsNegativeArmourIntoABlow) {
    health->armor = 20;
    // Positive armour becomes -10. The next refresh treats that as no armour, sets it to 0 and
    // counts the break.
    health->React();
    EXPECT_EQ(health->armor, -10);
    frames(1);
    EXPECT_EQ(health->armor, 0);
    EXPECT_EQ(health->armorbroke, 1);

    // Starts from the -10 that the first call produced. With the counter at 2 the blow reaches
    // health at once, 50 to 40, and the armour is cleared in the same call.
    health->armor = -10;
    health->armorbroke = 2;
    health->React();
    EXPECT_EQ(health->armor, 0);
    EXPECT_EQ(health->curHealth, 40);
}

TEST_F(HealthTest, PlayerObjectAndItsCameraObjectLeadToTheOneHealth) {
    EXPECT_EQ(Health::of(player), health);
    // The camera object has no Health of its own, so the lookup must lead from it to its parent,
    // the player.
    EXPECT_EQ(Health::of(cameraObject), health);
    EXPECT_EQ(Health::of(sound), nullptr);
    EXPECT_EQ(Health::of(nullptr), nullptr);
    EXPECT_EQ(player->getComponent("Health"), health) << "found by its registered name";
}

}  // namespace
}  // namespace gm::test
