// The strike by trigger volume: the wind-up while the player stays in the volume, the facing test
// when it ends, one wind-up at a time, the idle line and stop, the voice, and a switched-off script.

#include <gtest/gtest.h>

#include "enemies/AttackFixture.h"
#include "enemies/NewAttackScript.h"
#include "host/physics/BoxCollider.h"

namespace gm::test {
namespace {

// Drives NewAttackScript without a physics world, by delivering the stay and exit events of its
// trigger volume by hand. A stay by the player's collider marks the player as in range and starts
// a wind-up of coolDown seconds, here 1; when it ends, the blow lands if the zombie faces the
// player. An exit clears the in-range mark but does not cancel a wind-up. With neither under way
// the script stops its attack each frame and logs a line. Since nothing sends an exit by itself,
// the player stays in range until playerLeaves is called.
class NewAttackScriptTest : public AttackFixture {
protected:
    NewAttackScriptTest() {
        playerHas(50, 0);
        playerAt({0, 0, 1});
        z = &zombie();
        script = &attacker<NewAttackScript>(*z);
        script->coolDown = 1;
        SceneObject& stranger = make("Stranger");
        strangerCollider = &add<BoxCollider>(stranger);
        frames(1);
    }
    void playerStays() { host().deliverTriggerStay(*z, *playerCollider); }
    void playerLeaves() { host().deliverTriggerExit(*z, *playerCollider); }

    SceneObject* z = nullptr;
    NewAttackScript* script = nullptr;
    Collider* strangerCollider = nullptr;
};

TEST_F(NewAttackScriptTest, StrikesCoolDownSecondsAfterThePlayerStaysInItsVolume) {
    EXPECT_EQ(script->target.get(), player) << "the object named \"Player\"";
    playerStays();
    EXPECT_TRUE(script->inrange);
    EXPECT_TRUE(script->isattacking);
    // One frame short of the full second at 0.02 s a frame; the next step brings the blow.
    step(0.98);
    EXPECT_EQ(health->curHealth, 50);
    step(0.02);
    EXPECT_EQ(health->curHealth, 40);
    EXPECT_FALSE(script->isattacking);
    EXPECT_EQ(attackSounds(), 1);
    EXPECT_EQ(body->constraints, kFreezeAll);
    // The draw is left to chance here, so the flag to check is chosen from the value the script
    // kept.
    EXPECT_TRUE(animator->getBool(script->RandomValue == 1   ? "attack"
                                  : script->RandomValue == 2 ? "attacka"
                                                             : "attackb"));
}

TEST_F(NewAttackScriptTest, OneWindUpAtATimeHoweverLongThePlayerStays) {
    for (int i = 0; i < 145; ++i) {  // 2.9 s in the volume, a stay every frame
        playerStays();
        frames(1);
    }
    // 50 less two blows of 10. Further stays during a wind-up start no second one; the next begins
    // with a stay after the blow.
    EXPECT_EQ(health->curHealth, 30) << "at 1 s and 2 s; the third wind-up is under way";
    EXPECT_TRUE(script->isattacking);
}

TEST_F(NewAttackScriptTest, TheBlowAfterTheWindUpNeedsOnlyTheZombieToFaceThePlayer) {
    const struct {
        glm::vec3 playerAtStrike;
        bool leaves;
        bool lands;
        const char* why;
    } cases[] = {
        {{0, 0, 1}, true, true, "stepped out of the volume, still in front"},
        {{0, 0, 40}, true, true, "far away but in front: the volume stands for the distance"},
        {{0, 0, -1}, false, false, "behind the zombie when the wind-up ends"},
        {{1, 0, 0}, false, false, "beside it"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        playerHas(50, 0);
        playerAt({0, 0, 1});
        // The wind-up begins with the player in front in each row, so the outcome depends on where
        // the player stands when it ends.
        playerStays();
        playerAt(c.playerAtStrike);
        if (c.leaves) playerLeaves();
        step(1);
        EXPECT_EQ(health->curHealth, c.lands ? 40 : 50);
        // Ends the row out of range and gives the script an idle frame, so the next row does not
        // begin with the player still counted as inside.
        playerLeaves();
        frames(1);
    }
}

TEST_F(NewAttackScriptTest, AnIdleZombieSaysNotInRangeAndStopsItsAttackEveryFrame) {
    clearLog();
    frames(3);
    EXPECT_EQ(infosSaying("Not in range"), 3);

    playerStays();
    step(1);
    EXPECT_EQ(body->constraints, kFreezeAll);
    clearLog();
    // The blow is over and no new wind-up has begun, but no exit has come either, so the script is
    // not idle and the freeze holds.
    frames(2);
    EXPECT_EQ(infosSaying("Not in range"), 0) << "the player is still inside";
    EXPECT_EQ(body->constraints, kFreezeAll);

    playerLeaves();
    frames(1);
    EXPECT_EQ(infosSaying("Not in range"), 1);
    EXPECT_EQ(body->constraints, kFreezeRotation) << "the body's own constraints come back";
    for (const char* p : {"attack", "attacka", "attackb"}) EXPECT_FALSE(animator->getBool(p)) << p;
}

TEST_F(NewAttackScriptTest, OnlyThePlayersColliderStartsAWindUp) {
    host().deliverTriggerStay(*z, *strangerCollider);
    EXPECT_FALSE(script->inrange);
    EXPECT_FALSE(script->isattacking);
    // The player is put in range first, so that a stranger's exit has a mark it could wrongly
    // clear.
    playerStays();
    host().deliverTriggerExit(*z, *strangerCollider);
    EXPECT_TRUE(script->inrange) << "another collider leaving changes nothing";
}

TEST_F(NewAttackScriptTest, VoiceFollowsThePlayersLifeNotTheZombieVoiceSwitch) {
    // AttackScript falls silent with this switch off; this script keeps its voice until the
    // player's health is 0.
    health->ZombieSound = false;
    frames(1);
    EXPECT_TRUE(voice->enabled());
    playerHas(0, 0);
    frames(1);
    EXPECT_FALSE(voice->enabled());
}

TEST_F(NewAttackScriptTest, SwitchedOffItDropsItsWindUpAndIgnoresItsVolume) {
    playerStays();
    step(0.5);
    script->setEnabled(false);
    EXPECT_FALSE(script->isattacking);
    // Longer than the half second that was left, so a wind-up that had merely been hidden would
    // have landed by now.
    step(2);
    EXPECT_EQ(health->curHealth, 50) << "no blow from the wind-up that was under way";
    playerStays();
    step(2);
    EXPECT_FALSE(script->isattacking);
    EXPECT_EQ(health->curHealth, 50);

    script->setEnabled(true);
    playerStays();
    // A whole second is needed again: the half second spent before the switch-off is not carried
    // over.
    step(1);
    EXPECT_EQ(health->curHealth, 40) << "switched on again, it strikes as before";
}

TEST_F(NewAttackScriptTest, AWindUpStandsStillWhileTheGameTimeDoes) {
    playerStays();
    clock().setTimeScale(0);
    // Five times the wind-up passes while game time stands, and none of it counts.
    step(5);
    EXPECT_EQ(health->curHealth, 50);
    clock().setTimeScale(1);
    // The full second is still to run after the pause, and the blow lands at its end.
    step(1);
    EXPECT_EQ(health->curHealth, 40);
}

}  // namespace
}  // namespace gm::test
