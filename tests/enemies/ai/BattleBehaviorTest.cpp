// The chase: when the zombie walks to the player and when it stands, facing the player, the
// repeating look that ends with the behaviour, and the whole zombie walking round a wall on a
// navigation mesh to strike; also that a dead zombie's AI stops with it.

#include <gmock/gmock.h>

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>

#include "enemies/ai/AttackController.h"
#include "enemies/ai/BattleBehavior.h"
#include "enemies/ai/PatrolRoot.h"
#include "enemies/ai/ProximitySensor.h"
#include "enemies/ai/ResetMovementOnEnter.h"
#include "enemies/ai/ResetMovementOnExit.h"
#include "enemies/ai/VisionConeSensor.h"
#include "enemies/ai/ZombieAiFixture.h"
#include "host/ai/BehaviourManager.h"
#include "host/ai/NavMovementController.h"
#include "host/nav/NavMeshAgent.h"
#include "host/nav/NavMeshSource.h"
#include "weapons/BasicDamage.h"

namespace gm::test {
namespace {

float flatDistance(glm::vec3 a, glm::vec3 b) {
    return glm::length(glm::vec2(a.x - b.x, a.z - b.z));
}

// A zombie at the origin with a navigation movement controller (no agent: the target is all that
// is looked at) and its battle behaviour, and the player.
class BattleBehaviorTest : public ZombieAiFixture {
protected:
    SceneObject& body = zombie({0, 0, 0});
    ai::NavMovementController& controller = add<ai::NavMovementController>(body);
    BattleBehavior& battle = add<BattleBehavior>(body);
    SceneObject& you = player({0, 0, 10});
};

TEST_F(BattleBehaviorTest, WalksToThePlayerOnlyFromFartherThanTheAttackDistanceAndWhileAllowed) {
    EXPECT_FLOAT_EQ(battle.desiredAttackDistance, 4);
    frames(1);
    EXPECT_TRUE(battle.startmoving);  // set before the first frame
    EXPECT_EQ(controller.movementState, ai::MovementState::Walking);
    EXPECT_FLOAT_EQ(controller.movementSpeed, battle.runSpeed);

    struct Case {
        float distance;
        bool startmoving;
        bool chases;
    };
    const Case cases[] = {{4.0f, true, false}, {4.1f, true, true}, {10, true, true}, {10, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.distance << " m, startmoving " << c.startmoving);
        const glm::vec3 at{c.distance * 0.6f, 0, c.distance * 0.8f};
        you.transform().setPosition(at);
        battle.startmoving = c.startmoving;
        step(BattleBehavior::kCheckSeconds);  // the next look
        const glm::vec3 expected = c.chases ? at : body.transform().position();
        EXPECT_LT(glm::distance(controller.targetPosition(), expected), 1e-4f);
    }
    battle.EnableBattleBehavior();  // what the level binds to let a held zombie go
    step(BattleBehavior::kCheckSeconds);
    EXPECT_LT(glm::distance(controller.targetPosition(), you.transform().position()), 1e-4f);
}

TEST_F(BattleBehaviorTest, FacesThePlayerOnTheGroundPlaneEveryFrame) {
    frames(1);
    you.transform().setPosition({-3, 2, 0});  // to the left, up on a ledge
    frames(1);
    EXPECT_NEAR(glm::distance(body.transform().forward(), glm::vec3(-1, 0, 0)), 0, 1e-4f);
    you.transform().setPosition({0, 5, 0});  // right above: no way to face, the zombie keeps its facing
    frames(1);
    EXPECT_NEAR(glm::distance(body.transform().forward(), glm::vec3(-1, 0, 0)), 0, 1e-4f);
}

TEST_F(BattleBehaviorTest, TheLookRepeatsOnlyWhileTheBehaviourIsActive) {
    frames(1);
    you.transform().setPosition({0, 0, 20});
    step(BattleBehavior::kCheckSeconds);
    ASSERT_LT(glm::distance(controller.targetPosition(), {0, 0, 20}), 1e-4f);

    battle.setEnabled(false);
    EXPECT_FALSE(battle.isInvoking("CheckPosition"));
    you.transform().setPosition({0, 0, 30});
    step(1);
    EXPECT_LT(glm::distance(controller.targetPosition(), {0, 0, 20}), 1e-4f);
    const glm::vec3 facing = body.transform().forward();
    you.transform().setPosition({10, 0, 0});
    frames(2);
    EXPECT_EQ(body.transform().forward(), facing);  // no turning either

    battle.setEnabled(true);  // looks again at once
    frames(1);
    EXPECT_LT(glm::distance(controller.targetPosition(), {10, 0, 0}), 1e-4f);
}

TEST_F(BattleBehaviorTest, AMovementResetRunsOnlyOnTheTransitionItIsFor) {
    frames(1);
    struct Case {
        bool onEnter;  // ResetMovementOnEnter, else ResetMovementOnExit
    };
    for (const Case& c : {Case{true}, Case{false}}) {
        SCOPED_TRACE(c.onEnter ? "on enter" : "on exit");
        AITransitionBehavior& hook = c.onEnter
                                         ? static_cast<AITransitionBehavior&>(add<ResetMovementOnEnter>(body))
                                         : add<ResetMovementOnExit>(body);
        controller.canMove = false;
        battle.setEnabled(false);
        EXPECT_EQ(controller.canMove, !c.onEnter);
        controller.canMove = false;
        battle.setEnabled(true);
        EXPECT_EQ(controller.canMove, c.onEnter);
        host().destroyImmediate(&hook);
    }
    // The own object's controller is taken when none is set.
    EXPECT_EQ(add<ResetMovementOnExit>(body).movementController.get(), &controller);
}

// A 30 x 30 m graveyard with a wall between a zombie and the player: the zombie's full AI (manager,
// sight and proximity sensors, the chase, the attack controller) on the real host layers.
class ZombieChaseTest : public ZombieAiFixture {
protected:
    ZombieChaseTest() {
        SceneObject& ground = make("Floor");
        auto& plane = add<NavMeshSource>(ground);
        plane.shape = NavMeshSource::Shape::Plane;
        plane.size = {30, 0, 30};
        SceneObject& w = wall({0, 1, 0}, {12, 2, 1});
        auto& obstacle = add<NavMeshSource>(w);
        obstacle.size = {12, 2, 1};
        obstacle.walkable = false;
        nav();

        body.setLayer(kZombieLayer);
        auto& agent = add<NavMeshAgent>(body);
        agent.radius = 0.4f;
        agent.stoppingDistance = 0.5f;
        agent.angularSpeed = 360;
        add<ai::NavMovementController>(body);
        battle = &add<BattleBehavior>(body);
        battle->desiredAttackDistance = 1.5f;
        battle->runSpeed = 3;
        add<ResetMovementOnExit>(body);
        auto& manager = add<ai::BehaviourManager>(body);
        manager.triggeredBehaviour = battle;
        onEyes<VisionConeSensor>(body, 12);
        onEyes<ProximitySensor>(body, 20, "Ears");
        attack = &onEyes<AttackController>(body, 2.5f, "Hands");
        attack->minAttackDistance = 2.2f;
        attack->allowedTargets = 1 << 0;
    }
    static bool insideWall(glm::vec3 p) { return std::abs(p.x) < 6.0f && std::abs(p.z) < 0.5f; }

    SceneObject& body = zombie({0, 0, -6});
    SceneObject& you = player({2, 0, 6});
    BattleBehavior* battle;
    AttackController* attack;
};

TEST_F(ZombieChaseTest, TheZombieWalksRoundTheWallToThePlayerAndStrikes) {
    bool reached = false;
    float widest = 0;
    for (int i = 0; i < 1500 && playerHealth().curHealth == 50; ++i) {  // 30 s at most; about 8 are needed
        frames(1);
        const glm::vec3 p = body.transform().position();
        ASSERT_FALSE(insideWall(p)) << "at " << p.x << ", " << p.z;
        reached = reached || flatDistance(p, you.transform().position()) < 2.2f;
        widest = std::max(widest, std::abs(p.x));
    }
    EXPECT_TRUE(reached);
    EXPECT_GT(widest, 6.0f);                  // round an end of the wall
    EXPECT_EQ(playerHealth().curHealth, 40);  // struck once so far
    glm::vec3 toPlayer = you.transform().position() - body.transform().position();
    toPlayer = glm::normalize(glm::vec3(toPlayer.x, 0, toPlayer.z));
    EXPECT_GT(glm::dot(body.transform().forward(), toPlayer), 0.99f);  // facing the player
    EXPECT_TRUE(errors().empty());
}

TEST_F(ZombieChaseTest, ADeadZombieStopsSensingChasingAndStriking) {
    // The real damage receiver in place of the fixture's plain one, so its own death steps run.
    host().destroyImmediate(body.getComponent<UltraReal::WeaponSystem::UltraRealDamageBase>());
    auto& damage = add<BasicDamage>(body);
    damage.isghoul = true;
    you.transform().setPosition({2, 0, -4});  // right in front of it, this side of the wall
    frames(3);
    ASSERT_TRUE(battle->enabled());

    damage.ApplyDamage(100);
    ASSERT_EQ(body.tag(), "Dead Ghoul");
    const int health = playerHealth().curHealth;
    const glm::vec3 where = body.transform().position();
    const glm::quat facing = body.transform().rotation();
    // The player walks round the body, out of its senses and back in: the body neither turns, nor
    // walks, nor strikes, and the chase is never switched back on.
    for (glm::vec3 at : {glm::vec3{-2, 0, -7}, glm::vec3{10, 0, 10}, glm::vec3{1, 0, -5}}) {
        you.transform().setPosition(at);
        step(4);
        EXPECT_FALSE(battle->enabled());
        EXPECT_EQ(playerHealth().curHealth, health);
        EXPECT_LT(glm::distance(body.transform().position(), where), 1e-4f);
        EXPECT_GT(std::abs(glm::dot(body.transform().rotation(), facing)), 1 - 1e-6f);
    }
    EXPECT_FALSE(attack->enabled());
}

TEST(ZombieAiMarkers, TheLastPlayerAndPatrolRootCreatedAreTheInstances) {
    class Markers : public ZombieAiFixture {
    public:
        void TestBody() override {
            SceneObject& first = make("Player");
            add<Player>(first);
            SceneObject& second = make("Player");
            auto& latest = add<Player>(second);
            EXPECT_EQ(Player::Instance(), &latest);
            EXPECT_EQ(ai::Targets::player(), &second);  // the host's pursuit aims at the same one
            host().destroyImmediate(&second);
            EXPECT_EQ(Player::Instance(), nullptr);  // weak: never the destroyed one

            SceneObject& network = make("Waypoints");
            auto& root = add<PatrolRoot>(network);
            EXPECT_EQ(PatrolRoot::Instance(), &root);
            EXPECT_EQ(ai::Targets::patrolRoot(), &network);
            host().destroyImmediate(&network);
            EXPECT_EQ(PatrolRoot::Instance(), nullptr);
        }
    } markers;
    markers.TestBody();
}

}  // namespace
}  // namespace gm::test
