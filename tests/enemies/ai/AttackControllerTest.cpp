// The AI zombie's blow: the cool-down timing, the reach (distance, a ray twice as long, the layers it
// may hit), the animation parameter, the body held still during a blow and given back its own
// constraints, and no blow ever from a dead zombie.

#include <gmock/gmock.h>

#include <algorithm>
#include <string>
#include <vector>

#include "enemies/ai/AttackController.h"
#include "enemies/ai/ZombieAiFixture.h"
#include "host/anim/Animator.h"

namespace gm::test {
namespace {

// A zombie at the origin facing +z, its attack controller on a child at eye height with a 2.5 m
// trigger sphere and a reach of 2 m; the player 1.5 m in front of it.
class AttackControllerTest : public ZombieAiFixture {
protected:
    AttackControllerTest() {
        attack.minAttackDistance = 2;
        attack.allowedTargets = 1 << 0;  // the player's layer
    }
    int blows() const { return (50 - health.curHealth) / 10; }
    int attackedLines() const {
        const std::vector<std::string> lines = infos();
        return static_cast<int>(std::count(lines.begin(), lines.end(), "Player attacked"));
    }

    SceneObject& body = zombie({0, 0, 0});
    Animator& animator = add<Animator>(body);
    AttackController& attack = onEyes<AttackController>(body, 2.5f, "Hands");
    SceneObject& you = player({0, 0, 1.5f});
    Health& health = playerHealth();
};

TEST_F(AttackControllerTest, StrikesAtOnceThenEveryTwoSecondsWhileThePlayerStaysInReach) {
    frames(2);  // the first physics step brings the player into the volume; the blow follows at once
    EXPECT_TRUE(attack.playerInRange);
    EXPECT_EQ(attack.target.get(), &you);
    EXPECT_FLOAT_EQ(attack.coolDown, 2);
    EXPECT_EQ(blows(), 1);
    EXPECT_TRUE(animator.getBool("attack"));
    EXPECT_EQ(attackedLines(), 1);
    EXPECT_THAT(infos(), ::testing::Contains("Player in range"));

    step(1.9);
    EXPECT_EQ(blows(), 1);
    step(0.2);
    EXPECT_EQ(blows(), 2);
    step(2.0);
    EXPECT_EQ(blows(), 3);

    host().clock().setTimeScale(0);  // paused: the timer stands still
    step(5);
    EXPECT_EQ(blows(), 3);
    host().clock().setTimeScale(1);

    you.transform().setPosition({0, 0, 10});
    step(0.1);
    EXPECT_FALSE(attack.playerInRange);
    EXPECT_FALSE(animator.getBool("attack"));
    step(4);
    EXPECT_EQ(blows(), 3);
    EXPECT_EQ(attackedLines(), 3);
}

TEST_F(AttackControllerTest, ABlowNeedsTheReachAndARayTwiceAsLongMeetingAnAllowedLayer) {
    struct Case {
        const char* what;
        glm::vec3 playerAt;
        float boxAheadAt;  // z of the near face of a 1 m box in front on the player's layer; 0: none
        std::int32_t layers;
        bool lands;
    };
    const Case cases[] = {
        {"in front, within reach", {0, 0, 1.5f}, 0, 1 << 0, true},
        {"in front, out of reach", {0, 0, 2.0f}, 0, 1 << 0, false},  // 2.19 m from the hands
        {"beside, the ray meets nothing", {1.5f, 0, 0}, 0, 1 << 0, false},
        {"beside, the ray meets a box at 3.5 m", {1.5f, 0, 0}, 3.5f, 1 << 0, true},
        {"beside, a box beyond the ray at 4.1 m", {1.5f, 0, 0}, 4.1f, 1 << 0, false},
        {"in front, but not on a layer the ray may hit", {0, 0, 1.5f}, 0, 1 << 8, false},
    };
    frames(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SceneObject* box =
            c.boxAheadAt > 0 ? &wall({0, kEyeHeight, c.boxAheadAt + 0.5f}, {1, 1, 1}) : nullptr;
        attack.allowedTargets = c.layers;
        const int before = blows();
        you.transform().setPosition(c.playerAt);
        attack.attackTime = 0;
        step(0.1);
        ASSERT_TRUE(attack.playerInRange);
        EXPECT_EQ(blows() - before, c.lands ? 1 : 0);
        EXPECT_EQ(animator.getBool("attack"), c.lands);
        if (box) host().destroyImmediate(box);
        you.transform().setPosition({0, 0, 10});  // out: the attack stops before the next case
        step(0.1);
    }
}

TEST_F(AttackControllerTest, TheBodyIsHeldForTheBlowAndGetsItsOwnConstraintsBack) {
    auto& rigid = *body.getComponent<RigidBody>();
    frames(2);
    ASSERT_EQ(blows(), 1);
    EXPECT_EQ(rigid.constraints, kFreezeAll);
    step(2.1);  // a second blow while held: what it had before the first is what it gets back
    ASSERT_EQ(blows(), 2);

    you.transform().setPosition({0, 0, 10});
    step(0.1);
    EXPECT_EQ(rigid.constraints, kUprightConstraints);
    rigid.constraints |= kFreezePositionY;  // changed by something else after the attack stopped
    step(1);
    EXPECT_EQ(rigid.constraints, kUprightConstraints | kFreezePositionY);  // not cleared every frame

    you.transform().setPosition({0, 0, 1.5f});
    step(2.1);
    ASSERT_EQ(blows(), 3);
    attack.setEnabled(false);  // switched off mid-attack: let go as well
    EXPECT_EQ(rigid.constraints, kUprightConstraints | kFreezePositionY);
    EXPECT_FALSE(animator.getBool("attack"));
}

TEST_F(AttackControllerTest, ADeadZombieNeverStrikes) {
    struct Case {
        const char* what;
        void (*kill)(SceneObject& zombie);
    };
    const Case cases[] = {
        {"tagged as a body", [](SceneObject& z) { z.setTag("Dead Ghoul"); }},
        {"its receiver at 0 health",
         [](SceneObject& z) { z.getComponent<UltraReal::WeaponSystem::UltraRealDamageBase>()->_health = 0; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SceneObject& z = zombie({20, 0, 0});  // away from the fixture's own zombie
        auto& a = add<Animator>(z);
        auto& hands = onEyes<AttackController>(z, 2.5f, "Hands");
        hands.allowedTargets = 1 << 0;
        you.transform().setPosition({20, 0, 10});
        step(0.1);
        c.kill(z);
        const int before = blows();
        you.transform().setPosition({20, 0, 1.5f});
        step(5);
        EXPECT_EQ(blows(), before);
        EXPECT_FALSE(a.getBool("attack"));
        EXPECT_FALSE(hands.enabled());
        EXPECT_EQ(z.getComponent<RigidBody>()->constraints, kUprightConstraints);
        host().destroyImmediate(&z);
    }
}

}  // namespace
}  // namespace gm::test
