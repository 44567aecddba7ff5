// The ordinary zombie strike: reach 3 in the front half-space, the cool-down from the first frame,
// the attack parameters of each kind, the voice, the freeze and what it gives back, armour first.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "enemies/AttackFixture.h"
#include "enemies/AttackScript.h"

namespace gm::test {
namespace {

// Drives AttackScript frame by frame and reads the result from the player's health and armour, the
// animator's flags and the body's constraints. A try comes on the zombie's first running frame and
// then once per cool-down; it deals 10 when the player is nearer than 3 and in front. The player
// therefore has to be placed, and health set, before that first frame. Loops that make several
// zombies destroy the old one at the end of a round, or it would go on striking the same player.
class AttackScriptTest : public AttackFixture {
protected:
    // A zombie with AttackScript whose first frame has run, the player at `where`.
    AttackScript& striker(glm::vec3 where, unsigned kind = kGhoul) {
        // The zombie may strike in the frame run below, so the player must already stand in place.
        playerAt(where);
        AttackScript& a = attacker<AttackScript>(zombie(kind), kind);
        frames(1);
        return a;
    }
};

TEST_F(AttackScriptTest, StrikesOnlyNearerThanThreeMetresAndInFront) {
    // A blow needs both distance and facing. Stopping depends on distance alone: beyond 3 the
    // flags are cleared, while at exactly 3, or near but not in front, the zombie neither strikes
    // nor stops.
    const struct {
        glm::vec3 player;
        bool lands;
        bool stopsAttack;
        const char* why;
    } cases[] = {
        {{0, 0, 2.99f}, true, false, "just inside"},
        {{0, 0, 3}, false, false, "exactly 3: no blow, and the attack is not stopped"},
        {{0, 0, 3.01f}, false, true, "just outside"},
        {{2.1f, 0, 2.1f}, true, false, "2.97 m away, half to the side"},
        {{1, 0, 0}, false, false, "beside: dot product 0"},
        {{0, 0, -1}, false, false, "behind"},
        {{0, 0, 0}, false, false, "on the zombie's own spot"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        playerHas(50, 0);
        playerAt(c.player);
        SceneObject& z = zombie();
        AttackScript& a = attacker<AttackScript>(z);
        // Raised beforehand so that a stop is visible: it turns false if the script clears its
        // flags and stays true if the script does nothing.
        animator->setBool("attackb", true);  // left from an earlier blow
        frames(1);
        EXPECT_EQ(health->curHealth, c.lands ? 40 : 50);
        EXPECT_TRUE(a.RandomValue >= 1 && a.RandomValue <= 3) << "a draw at every try";
        // After a landed blow the flags depend on the random draw, so this one is checked only
        // where no blow fell.
        if (!c.lands) {
            EXPECT_EQ(animator->getBool("attackb"), !c.stopsAttack);
        }
        host().destroyImmediate(&z);
    }
}

TEST_F(AttackScriptTest, FirstTryOnTheFirstFrameThenOneEveryCoolDownLandedOrNot) {
    setFrameLength(0.25);                   // exact in binary: 1.5 s is six frames
    playerHas(50, 1000);                    // armour counts the blows: 10 each
    AttackScript& a = striker({0, 0, -1});  // behind: the first try fails, the cool-down restarts
    EXPECT_EQ(a.target.get(), player) << "the registry's Player";
    EXPECT_EQ(a.coolDown, 1.5f);
    EXPECT_EQ(a.attackTime, 1.5f);
    playerAt({0, 0, 1});
    // Five frames are 1.25 s, still short of 1.5 s; the sixth completes the cool-down and brings
    // the blow.
    frames(5);
    EXPECT_EQ(health->armor, 1000) << "no try before the cool-down is over";
    frames(1);
    EXPECT_EQ(health->armor, 990);
    frames(5);
    EXPECT_EQ(health->armor, 990);
    frames(1);
    EXPECT_EQ(health->armor, 980);
    // Two blows landed and two sounds were played, so the failed first try made none.
    EXPECT_EQ(attackSounds(), 2) << "\"attacksound\" reached the zombie's damage receiver";
}

TEST_F(AttackScriptTest, AJustSpawnedZombieStrikesOnItsFirstFrame) {
    playerHas(50, 0);
    striker({0, 0, 1});
    EXPECT_EQ(health->curHealth, 40);
}

TEST_F(AttackScriptTest, NothingHappensWhileTheGameTimeStands) {
    playerHas(50, 0);
    playerAt({0, 0, 1});
    AttackScript& a = attacker<AttackScript>(zombie());
    clock().setTimeScale(0);  // paused before the zombie's first frame
    frames(50);
    EXPECT_EQ(health->curHealth, 50) << "not even the first-frame try";
    clock().setTimeScale(1);
    // The pause only put off the first try: it comes with the first frame in which game time
    // moves.
    frames(1);
    EXPECT_EQ(health->curHealth, 40);
    // Puts the timer partway through its cool-down, so that any running on during the pause would
    // show as a changed value.
    frames(10);
    const float left = a.attackTime;
    clock().setTimeScale(0);
    step(10);
    EXPECT_EQ(a.attackTime, left) << "the timer stands still";
    EXPECT_EQ(health->curHealth, 40);
}

TEST_F(AttackScriptTest, EachKindRaisesTheParameterOfTheDrawAndClearsAllThreeWhenThePlayerIsAway) {
    const std::map<unsigned, std::vector<std::string>> parameters = {
        {kGhoul, {"attack", "attacka", "attackb"}},
        {kFire, {"attack1", "attack1a", "attack1b"}},
        {kSlime, {"attack2", "attack2a", "attack2b"}},
    };
    const struct {
        unsigned kind;
        // Kinds are bit flags and may be combined. kGhoul | kSlime with draw 2 raises both
        // \"attacka\" and \"attack2a\"; kNoKind raises no flag, but the blow still takes 10.
        int draw;
    } cases[] = {{kGhoul, 1}, {kFire, 2}, {kSlime, 3}, {kGhoul | kSlime, 2}, {kNoKind, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE("kind " + std::to_string(c.kind) + ", draw " + std::to_string(c.draw));
        playerHas(50, 0);
        playerAt({0, 0, 1});
        SceneObject& z = zombie(c.kind);
        attacker<AttackScript>(z, c.kind);
        // Fixes the next random draw, which must be done before the frame that makes the try.
        host().chance().force({static_cast<double>(c.draw)});
        frames(1);
        EXPECT_EQ(health->curHealth, 40) << "every kind, and none, strikes";
        for (const auto& [kind, names] : parameters)
            for (int i = 0; i < 3; ++i)
                EXPECT_EQ(animator->getBool(names[i]), (c.kind & kind) != 0 && i + 1 == c.draw) << names[i];
        playerAt({0, 0, 3.5f});
        // One frame is enough to clear the flags, although the cool-down from the blow has hardly
        // begun: stopping does not wait for the timer.
        frames(1);
        for (const auto& [kind, names] : parameters)
            for (const std::string& name : names) EXPECT_FALSE(animator->getBool(name)) << name;
        host().destroyImmediate(&z);
    }
}

TEST_F(AttackScriptTest, TheThreeAttackAnimationsComeAboutEquallyOften) {
    // About 600 blows of 10 take some 6000 off the armour, so it does not break and the player
    // stays alive throughout.
    playerHas(50, 100000);
    AttackScript& a = striker({0, 0, 1});
    std::map<int, int> seen;
    for (int i = 0; i < 600; ++i) {
        // Called directly, so no cool-down lies between the draws.
        a.Attack();
        ++seen[a.RandomValue];
    }
    EXPECT_EQ(seen.size(), 3u);
    // An even draw gives 200 of each in 600. The standard deviation is about 11.5, so a margin of
    // 45 leaves room for chance but still catches a lopsided draw.
    for (int n = 1; n <= 3; ++n) EXPECT_NEAR(seen[n], 200, 45) << n;
}

TEST_F(AttackScriptTest, VoicePlaysOnlyWhileThePlayerLivesAndZombieVoicesAreOn) {
    const struct {
        bool zombieSound;
        std::int32_t playerHealth;
        bool voice;
    } cases[] = {{true, 50, true}, {false, 50, false}, {true, 0, false}, {false, 0, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.zombieSound) + " " + std::to_string(c.playerHealth));
        // Out of reach, so that no blow changes the health the row sets.
        playerAt({0, 0, 10});
        SceneObject& z = zombie();
        attacker<AttackScript>(z);
        frames(1);
        // Changed after the zombie's first frame, which shows that the script looks at the switch
        // and the player's health again later and not just at the start.
        health->ZombieSound = c.zombieSound;
        playerHas(c.playerHealth, 0);
        frames(1);
        EXPECT_EQ(voice->enabled(), c.voice);
        host().destroyImmediate(&z);
        health->Revive();
    }
}

TEST_F(AttackScriptTest, ABlowFreezesTheBodyAndStoppingGivesBackItsOwnConstraints) {
    for (unsigned kind : {kGhoul, kNoKind}) {
        SCOPED_TRACE(kind);
        playerHas(50, 0);
        playerAt({0, 0, 1});
        SceneObject& z = zombie(kind);
        attacker<AttackScript>(z, kind);
        frames(1);
        EXPECT_EQ(body->constraints, kFreezeAll);
        // Ten frames are shorter than the cool-down, so the freeze has to last between blows and
        // not just in the frame of a blow.
        frames(10);
        EXPECT_EQ(body->constraints, kFreezeAll) << "held while the player is in reach";
        playerAt({0, 0, 4});
        frames(1);
        EXPECT_EQ(body->constraints, kFreezeRotation) << "the template's rotation freeze stays";
        // The zombie is still out of reach and stops once more. A second stop must leave the
        // restored constraints as they are.
        frames(1);
        EXPECT_EQ(body->constraints, kFreezeRotation);
        host().destroyImmediate(&z);
    }
}

TEST_F(AttackScriptTest, BlowsComeOffTheArmourFirst) {
    setFrameLength(0.25);
    playerHas(50, 10);
    striker({0, 0, 1});
    EXPECT_EQ(health->armor, 0);
    EXPECT_EQ(health->curHealth, 50) << "the blow that breaks the armour is absorbed whole";
    EXPECT_TRUE(health->beingattacked);
    // Six frames of 0.25 s make one cool-down. This second blow is the first to reach health, 50
    // to 40.
    frames(6);
    EXPECT_EQ(health->curHealth, 40);
    // Four more cool-downs, four more blows: 40 down to 0.
    frames(6 * 4);
    EXPECT_EQ(health->curHealth, 0) << "the player dies of the fifth blow to health";
    EXPECT_EQ(clock().timeScale(), 0);
}

}  // namespace
}  // namespace gm::test
