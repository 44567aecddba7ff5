// No zombie stays stuck: one held behind a wall while it chases, or off the navigation mesh, goes to
// the nearest spawn point the player cannot see; one that closes in, or does not chase, stays.

#include <gmock/gmock.h>

#include <glm/geometric.hpp>
#include <limits>
#include <string>
#include <vector>

#include "core/GetReferences.h"
#include "enemies/Spawner.h"
#include "enemies/StuckZombieRecovery.h"
#include "host/nav/NavFixture.h"
#include "host/render/Camera.h"

namespace gm::test {
namespace {

// Chases as the game's battle behaviour does: while startmoving is set its agent walks to the player.
class ChaseStandIn : public Component {
    GM_COMPONENT(ChaseStandIn)
public:
    bool startmoving = true;

protected:
    void onUpdate() override {
        const SceneObject* player = GetReferences::Player.get();
        NavMeshAgent* agent = object().getComponent<NavMeshAgent>();
        if (startmoving && player && agent) agent->setDestination(player->transform().position());
    }
};
GM_REGISTER(ChaseStandIn, "Test.ChaseStandIn", Component) {
    t.field<&ChaseStandIn::startmoving>("startmoving");
}

constexpr glm::vec3 kPlayerAt{0, 0, 10};
constexpr glm::vec3 kSpawnInView{2, 0, 18};       // nearer to the zombies, ahead of the player's eyes
constexpr glm::vec3 kSpawnOutOfView{-15, 0, 15};  // far to the player's left

float flatDistance(glm::vec3 a, glm::vec3 b) {
    return glm::length(glm::vec2(a.x - b.x, a.z - b.z));
}

// A 40 × 40 m graveyard cut in two by a wall along x: the south half has no way into the north half,
// where the player stands looking north and both spawn points are.
class StuckZombieRecoveryTest : public NavFixture {
protected:
    StuckZombieRecoveryTest() {
        floor(40, 40);
        wall({0, 0, 0}, {40, 2, 1});
        SceneObject& player = make("Player");
        player.transform().setPosition(kPlayerAt);
        eyes_ = &make("Eyes", &player);
        eyes_->transform().setLocalPosition({0, 1.6f, 0});
        eyes_->setTag(Camera::kMainCameraTag);
        add<Camera>(*eyes_);
        GetReferences& registry = makeWith<GetReferences>("Registry");
        registry.PlayerObject = &player;
        registry.Fill();
        inView_ = &spawnPoint("SpawnInView", kSpawnInView);
        outOfView_ = &spawnPoint("SpawnOutOfView", kSpawnOutOfView);
        frames(1);  // the mesh is built
    }

    SceneObject& spawnPoint(const char* name, glm::vec3 at) {
        SceneObject& o = make(name);
        o.transform().setPosition(at);
        add<Spawner>(o);  // switched off: only its place counts here
        return o;
    }

    struct Zombie {
        SceneObject* object;
        StuckZombieRecovery* recovery;
        ChaseStandIn* chase;
    };
    Zombie zombie(glm::vec3 at, bool withAgent = true) {
        SceneObject& o = make("Zombie");
        o.setTag("Ghoul");
        o.transform().setPosition(at);
        if (withAgent) {
            NavMeshAgent& agent = add<NavMeshAgent>(o);
            agent.speed = 1.5f;
            agent.stoppingDistance = 1.5f;
            agent.radius = 0.4f;
        }
        ChaseStandIn& chase = add<ChaseStandIn>(o);
        StuckZombieRecovery& recovery = add<StuckZombieRecovery>(o);
        recovery.chaseBehaviour = "Test.ChaseStandIn";
        return {&o, &recovery, &chase};
    }

    // Runs frame by frame until the zombie was moved or `seconds` passed; the game time it took.
    double untilRecovered(const Zombie& z, double seconds) {
        const std::int32_t before = z.recovery->recoveries;
        double t = 0;
        for (; t < seconds && z.recovery->recoveries == before; t += frameLength()) frames(1);
        return t;
    }

    SceneObject* eyes_ = nullptr;
    SceneObject* inView_ = nullptr;
    SceneObject* outOfView_ = nullptr;
};

struct ChaseCase {
    const char* what;
    glm::vec3 start;
    bool chasing;
    bool moved;  // within 30 s
};

class StuckChaseTest : public StuckZombieRecoveryTest, public ::testing::WithParamInterface<ChaseCase> {};

TEST_P(StuckChaseTest, OnlyAChaserThatComesNoCloserFor15SecondsIsMoved) {
    const ChaseCase& c = GetParam();
    Zombie z = zombie(c.start);
    z.chase->startmoving = c.chasing;
    float nearest = flatDistance(c.start, kPlayerAt);
    glm::vec3 last = c.start;
    double recoveredAt = -1;
    double stoodFrom = 0;  // the zombie has not moved since
    float reference = glm::distance(c.start, kPlayerAt);
    double closerAt = 0;  // it last came 0.5 m nearer than before
    for (double t = 0; t < 30; t += frameLength()) {
        frames(1);
        const glm::vec3 p = z.object->transform().position();
        if (recoveredAt < 0 && z.recovery->recoveries > 0) {
            recoveredAt = t;
            EXPECT_LT(flatDistance(p, kSpawnOutOfView), 0.5f)
                << "at the spawn point out of the player's sight";
        } else if (recoveredAt < 0) {
            ASSERT_LT(flatDistance(p, last), 0.1f) << "walked, never jumped, before it was moved";
            if (flatDistance(p, last) > 1e-3f) stoodFrom = t;
            if (glm::distance(p, kPlayerAt) < reference - 0.5f) {
                reference = glm::distance(p, kPlayerAt);
                closerAt = t;
            }
        }
        last = p;
        if (recoveredAt < 0) nearest = std::min(nearest, flatDistance(p, kPlayerAt));
    }
    EXPECT_EQ(recoveredAt >= 0, c.moved) << c.what;
    if (c.moved) {
        // It walked to the wall and stood there, or crept along it (how long depends on the order the
        // crowd steers in). Never before 15 s without coming 0.5 m nearer; the rule measures only at
        // its checks, so a slow creep can leave its last sight of progress a few seconds after ours.
        EXPECT_GT(stoodFrom, 4) << "it walked to the wall first";
        EXPECT_GT(recoveredAt - closerAt, 15 - 1);
        EXPECT_LT(recoveredAt - closerAt, 15 + 5);
        EXPECT_GT(nearest, 9.0f) << "it was held behind the wall";
        EXPECT_EQ(z.recovery->recoveries, 1) << "from the spawn point it closes in";
        EXPECT_EQ(infos(),
                  (std::vector<std::string>{"Zombie \"Zombie\" came no closer for 15 s: moved to spawn "
                                            "point \"SpawnOutOfView\""}));
    } else {
        EXPECT_TRUE(infos().empty());
    }
    EXPECT_TRUE(errors().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Zombies, StuckChaseTest,
    ::testing::Values(ChaseCase{"held_behind_the_wall_while_chasing", {0, 0, -10}, true, true},
                      ChaseCase{"behind_the_wall_not_chasing", {0, 0, -10}, false, false},
                      ChaseCase{"closing_in", {15, 0, 19}, true, false},
                      ChaseCase{"fighting_within_reach", {1, 0, 12}, true, false}),
    [](const auto& info) { return std::string(info.param.what); });

TEST_F(StuckZombieRecoveryTest, AZombieOffTheMeshIsMovedOntoItWithinASecond) {
    struct Case {
        const char* what;
        glm::vec3 start;
        bool withAgent;
    };
    const Case cases[] = {
        {"its agent found no mesh near", {0, 0, 60}, true},
        {"no agent, high above the floor", {5, 6, -5}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Zombie z = zombie(c.start, c.withAgent);
        EXPECT_LE(untilRecovered(z, 3), 1.0 + frameLength() * 2);
        const glm::vec3 p = z.object->transform().position();
        EXPECT_LT(flatDistance(p, kSpawnOutOfView), 0.5f);
        EXPECT_LT(std::abs(p.y - kSpawnOutOfView.y), 0.5f);
        if (c.withAgent) {
            EXPECT_TRUE(z.object->getComponent<NavMeshAgent>()->isOnNavMesh());
        }
        step(3);
        EXPECT_EQ(z.recovery->recoveries, 1) << "on the mesh now: it stays";
        host().destroyImmediate(z.object);
    }
    EXPECT_THAT(infos(), ::testing::Each(::testing::HasSubstr(
                             "was off the navigation mesh: moved to spawn point \"SpawnOutOfView\"")));
}

TEST_F(StuckZombieRecoveryTest, ABodyIsLeftWhereItLies) {
    Zombie z = zombie({0, 0, 60});
    z.object->setTag("Dead Ghoul");
    step(5);
    EXPECT_EQ(z.recovery->recoveries, 0);
    EXPECT_EQ(z.object->transform().position(), glm::vec3(0, 0, 60));
}

TEST_F(StuckZombieRecoveryTest, TheChosenSpawnPointIsTheNearestThePlayerCannotSee) {
    struct Case {
        const char* what;
        float eyesYaw;  // degrees; 0 looks north, where the spawn point in view is
        bool withCamera;
        const char* chosen;
    };
    const Case cases[] = {
        {"looking north: the nearer one is in view", 0, true, "SpawnOutOfView"},
        {"looking at the farther one", -70, true, "SpawnInView"},
        {"looking away from both", 180, true, "SpawnInView"},
        {"no main camera: none is in view", 0, false, "SpawnInView"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        eyes_->transform().setLocalEulerAngles({0, c.eyesYaw, 0});
        eyes_->setActive(c.withCamera);
        Zombie z = zombie({0, 0, 60});
        ASSERT_LE(untilRecovered(z, 3), 1.1);
        EXPECT_LT(
            flatDistance(z.object->transform().position(), host().find(c.chosen)->transform().position()),
            0.5f);
        host().destroyImmediate(z.object);
    }
}

TEST_F(StuckZombieRecoveryTest, WhileEverySpawnPointIsInSightTheZombieWaits) {
    outOfView_->setActive(false);  // a hidden spawner is no spawn point
    Zombie z = zombie({0, 0, 60});
    step(5);
    EXPECT_EQ(z.recovery->recoveries, 0);
    EXPECT_EQ(z.object->transform().position(), glm::vec3(0, 0, 60));
    eyes_->transform().setLocalEulerAngles({0, 180, 0});  // the player turns round
    EXPECT_LE(untilRecovered(z, 3), 1.1);
    EXPECT_LT(flatDistance(z.object->transform().position(), kSpawnInView), 0.5f);
}

TEST_F(StuckZombieRecoveryTest, BadSettingsWriteALineAndFallBack) {
    Zombie z = zombie({0, 0, -10});
    z.recovery->stuckSeconds = -3;
    z.recovery->offMeshDistance = std::numeric_limits<float>::quiet_NaN();
    frames(1);
    EXPECT_EQ(z.recovery->stuckSeconds, 15);
    EXPECT_EQ(z.recovery->offMeshDistance, 1);
    EXPECT_THAT(errors(),
                ::testing::ElementsAre(
                    "StuckZombieRecovery on \"Zombie\": stuckSeconds -3 is below 1; using 15",
                    "StuckZombieRecovery on \"Zombie\": offMeshDistance nan is below 0.1; using 1"));
}

}  // namespace
}  // namespace gm::test
