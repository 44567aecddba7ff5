// Agents walking the navigation mesh: round obstacles, to unreachable goals, past each other, warped,
// stopped, disabled and enabled, and re-planning spread over frames.

#include <gmock/gmock.h>

#include <cmath>
#include <glm/geometric.hpp>
#include <vector>

#include "host/nav/NavFixture.h"

namespace gm::test {
namespace {

float flatDistance(glm::vec3 a, glm::vec3 b) {
    return glm::length(glm::vec2(a.x - b.x, a.z - b.z));
}

// The arena of NavMeshTest: a 20 × 20 m floor with a wall 1 m thick along z from -6 to 6.
class NavMeshAgentTest : public NavFixture {
protected:
    NavMeshAgentTest() {
        floor(20, 20);
        wall({0, 0, 0}, {1, 2, 12});
    }
    static bool insideWall(glm::vec3 p) { return std::abs(p.x) < 0.5f && std::abs(p.z) < 6.0f; }

    // Steps frames until `done` or `seconds` ran out; true when done.
    template <class F>
    bool runUntil(double seconds, F&& done) {
        for (double t = 0; t < seconds; t += frameLength()) {
            frames(1);
            if (done()) return true;
        }
        return false;
    }
};

TEST_F(NavMeshAgentTest, ReachesGoalRoundTheWallWithoutCrossingIt) {
    NavMeshAgent& a = agent({-5, 0, 0});
    a.stoppingDistance = 1;
    a.angularSpeed = 360;
    const glm::vec3 goal{5, 0, 0};
    frames(1);
    ASSERT_TRUE(a.isOnNavMesh());
    ASSERT_TRUE(a.setDestination(goal));
    EXPECT_TRUE(a.pathPending());

    float widest = 0;
    float fastest = 0;
    bool facedItsWay = false;
    std::vector<glm::vec3> trail;
    for (int i = 0; i < 1000; ++i) {  // 20 s; about 5 are needed
        frames(1);
        const glm::vec3 p = a.transform().position();
        ASSERT_FALSE(insideWall(p)) << "at " << p.x << ", " << p.z;
        if (!trail.empty()) {  // and no step jumps through it either
            const glm::vec3 mid = (p + trail.back()) * 0.5f;
            ASSERT_FALSE(insideWall(mid));
        }
        trail.push_back(p);
        widest = std::max(widest, std::abs(p.z));
        const glm::vec3 v = a.velocity();
        fastest = std::max(fastest, glm::length(v));
        if (glm::length(v) > 2 && glm::dot(glm::normalize(v), a.transform().forward()) > 0.95f)
            facedItsWay = true;
        if (a.hasPath() && glm::length(v) < 0.01f && flatDistance(p, goal) < 2) break;
    }
    const float left = flatDistance(a.transform().position(), goal);
    EXPECT_LE(left, a.stoppingDistance + 0.05f);
    EXPECT_GE(left, a.stoppingDistance - 0.3f);  // it braked at the stopping distance, not at the goal
    EXPECT_GT(widest, 6.0f);                     // went round the end of the wall
    EXPECT_LE(fastest, a.speed + 0.01f);
    EXPECT_GT(fastest, a.speed * 0.9f);
    EXPECT_TRUE(facedItsWay);
    EXPECT_NEAR(a.remainingDistance(), left, 0.1f);
    EXPECT_FALSE(a.pathPartial());
    EXPECT_TRUE(errors().empty());
}

TEST_F(NavMeshAgentTest, TurnsNoFasterThanItsAngularSpeed) {
    NavMeshAgent& a = agent({-5, 0, 8});  // facing +z, the goal lies along +x
    a.angularSpeed = 90;
    frames(1);
    a.setDestination({5, 0, 8});
    float previousYaw = a.transform().eulerAngles().y;
    for (int i = 0; i < 100; ++i) {
        frames(1);
        const float yaw = a.transform().eulerAngles().y;
        EXPECT_LE(std::abs(deltaAngle(previousYaw, yaw)), 90 * frameLength() + 0.01f);
        previousYaw = yaw;
    }
    EXPECT_NEAR(previousYaw, 90, 2);  // facing +x once it turned
}

// Goals the agent cannot reach lead to the nearest point it can.
struct UnreachableCase {
    const char* what;
    glm::vec3 goal;
    glm::vec3 expectedEnd;
    bool partial;
};

class NavMeshAgentUnreachableTest : public NavMeshAgentTest,
                                    public ::testing::WithParamInterface<UnreachableCase> {};

TEST_P(NavMeshAgentUnreachableTest, WalksToTheNearestReachablePoint) {
    const UnreachableCase& c = GetParam();
    floor(6, 6, {17, 0, 0});  // an island east of the arena, with no way onto it
    NavMeshAgent& a = agent({-5, 0, 8});
    frames(1);
    ASSERT_TRUE(a.setDestination(c.goal));
    step(15);
    const glm::vec3 p = a.transform().position();
    EXPECT_NEAR(p.x, c.expectedEnd.x, 0.5f) << c.what;
    EXPECT_NEAR(p.z, c.expectedEnd.z, 0.5f) << c.what;
    EXPECT_EQ(a.pathPartial(), c.partial) << c.what;
    EXPECT_TRUE(a.hasPath());
    EXPECT_LT(glm::length(a.velocity()), 0.05f);
    EXPECT_TRUE(errors().empty());
}

INSTANTIATE_TEST_SUITE_P(NavGoals, NavMeshAgentUnreachableTest,
                         ::testing::Values(
                             // 10 m beyond the north edge: the edge, less the agent radius.
                             UnreachableCase{"off the mesh", {5, 0, 20}, {5, 0, 9.5f}, false},
                             // Inside the wall: the nearest free floor beside it.
                             UnreachableCase{"inside the wall", {0.2f, 1, 3}, {1.0f, 0, 3}, false},
                             // On the island: the arena's east edge facing it.
                             UnreachableCase{"on an island", {17, 0, 0}, {9.5f, 0, 0}, true}),
                         [](const auto& info) {
                             std::string name = info.param.what;
                             std::erase(name, ' ');
                             return name;
                         });

TEST_F(NavMeshAgentTest, WarpMovesAtOnceAndKeepsTheDestination) {
    NavMeshAgent& a = agent({-5, 0, 0});
    frames(1);
    a.setDestination({5, 0, 0});
    step(0.5);
    ASSERT_TRUE(a.warp({5, 3, 8}));  // above the floor: lands on it
    EXPECT_NEAR(a.transform().position().x, 5, 0.01);
    EXPECT_NEAR(a.transform().position().y, 0, 0.25);  // the mesh lies up to a cell height above the floor
    EXPECT_NEAR(a.transform().position().z, 8, 0.01);
    EXPECT_TRUE(a.pathPending());  // re-plans from where it landed
    step(5);
    EXPECT_LT(flatDistance(a.transform().position(), {5, 0, 0}), 0.3f);

    // Far off the mesh: snapped onto its nearest point.
    ASSERT_TRUE(a.warp({-15, 0, -15}));
    EXPECT_NEAR(a.transform().position().x, -9.5f, 0.6f);  // the mesh's corner is cut a little
    EXPECT_NEAR(a.transform().position().z, -9.5f, 0.6f);

    // Nowhere near a mesh: refused, one error line, and the agent stands where it was put.
    EXPECT_FALSE(a.warp({200, 0, 200}));
    EXPECT_FALSE(a.isOnNavMesh());
    EXPECT_EQ(errors().size(), 1u);
    step(1);
    EXPECT_EQ(a.transform().position(), glm::vec3(200, 0, 200));
}

TEST_F(NavMeshAgentTest, TwoAgentsPassingEachOtherDoNotOverlap) {
    NavMeshAgent& west = agent({-8, 0, 8}, "West");
    NavMeshAgent& east = agent({8, 0, 8}, "East");
    frames(1);
    west.setDestination({8, 0, 8});
    east.setDestination({-8, 0, 8});
    float closest = 100;
    for (int i = 0; i < 400; ++i) {
        frames(1);
        closest = std::min(closest, flatDistance(west.transform().position(), east.transform().position()));
    }
    EXPECT_GE(closest, (west.radius + east.radius) * 0.95f);
    EXPECT_LT(flatDistance(west.transform().position(), {8, 0, 8}), 0.3f);
    EXPECT_LT(flatDistance(east.transform().position(), {-8, 0, 8}), 0.3f);
}

TEST_F(NavMeshAgentTest, DisabledAgentLeavesTheCrowdAndEnabledRejoinsWhereItStands) {
    NavMeshAgent& a = agent({-5, 0, 8});
    NavMeshAgent& blocker = agent({0, 0, 8}, "Blocker");  // stands in the way while it is in the crowd
    frames(1);
    EXPECT_EQ(nav().agentCount(), 2);
    a.setDestination({5, 0, 8});
    step(0.5);

    blocker.setEnabled(false);
    const glm::vec3 blockerAt = blocker.transform().position();
    a.setEnabled(false);
    EXPECT_EQ(nav().agentCount(), 0);
    EXPECT_FALSE(a.isOnNavMesh());
    EXPECT_FALSE(a.hasDestination());
    EXPECT_FALSE(a.setDestination({5, 0, 8}));
    const glm::vec3 stoppedAt = a.transform().position();
    step(1);
    EXPECT_EQ(a.transform().position(), stoppedAt);

    // Moved by the game while out of the crowd, it rejoins from there.
    a.transform().setPosition({-5, 0, -8});
    a.setEnabled(true);
    EXPECT_TRUE(a.isOnNavMesh());
    EXPECT_EQ(nav().agentCount(), 1);
    ASSERT_TRUE(a.setDestination({5, 0, 8}));
    step(8);
    // Straight through where the blocker stood: it is no longer steered round.
    EXPECT_LT(flatDistance(a.transform().position(), {5, 0, 8}), 0.3f);
    EXPECT_EQ(blocker.transform().position(), blockerAt);
}

TEST_F(NavMeshAgentTest, StoppedAgentBrakesKeepsItsPathAndGoesOn) {
    NavMeshAgent& a = agent({-8, 0, 8});
    frames(1);
    a.setDestination({8, 0, 8});
    step(1);
    a.isStopped = true;
    step(1);  // 3.5 m/s braked at 8 m/s² stands within half a second
    EXPECT_LT(glm::length(a.velocity()), 0.01f);
    const glm::vec3 stoppedAt = a.transform().position();
    step(1);
    EXPECT_LT(flatDistance(a.transform().position(), stoppedAt), 0.01f);
    EXPECT_TRUE(a.hasPath());
    a.isStopped = false;
    step(6);
    EXPECT_LT(flatDistance(a.transform().position(), {8, 0, 8}), 0.3f);
}

TEST_F(NavMeshAgentTest, ResetPathStopsTheAgent) {
    NavMeshAgent& a = agent({-8, 0, 8});
    frames(1);
    a.setDestination({8, 0, 8});
    step(1);
    a.resetPath();
    EXPECT_FALSE(a.hasDestination());
    EXPECT_FALSE(a.hasPath());
    EXPECT_EQ(a.remainingDistance(), 0);
    step(1);
    const glm::vec3 stoppedAt = a.transform().position();
    step(1);
    EXPECT_LT(flatDistance(a.transform().position(), stoppedAt), 0.01f);
    EXPECT_LT(a.transform().position().x, 0);
}

TEST_F(NavMeshAgentTest, PathRequestsAreSpreadOverFramesOldestFirst) {
    NavMeshBuildSettings settings;
    settings.pathRequestsPerFrame = 40;
    nav().setBuildSettings(settings);
    // More than the crowd first makes room for, so it grows on the way.
    std::vector<NavMeshAgent*> horde;
    for (int i = 0; i < 100; ++i)
        horde.push_back(&agent(
            {-9.5f + 0.9f * static_cast<float>(i % 10), 0, -9.5f + 1.9f * static_cast<float>(i / 10)}));
    frames(1);
    EXPECT_EQ(nav().agentCount(), 100);
    for (NavMeshAgent* z : horde) {
        ASSERT_TRUE(z->isOnNavMesh());
        z->setDestination({8, 0, 8});
    }
    EXPECT_EQ(nav().pendingRequestCount(), 100);
    // Asking again while waiting keeps the place in line and adds no request.
    horde[0]->setDestination({8, 0, 7});
    EXPECT_EQ(nav().pendingRequestCount(), 100);

    frames(1);
    EXPECT_EQ(nav().pendingRequestCount(), 60);
    EXPECT_TRUE(horde[99]->pathPending());
    frames(1);
    EXPECT_EQ(nav().pendingRequestCount(), 20);
    horde[90]->setEnabled(false);  // leaves the line while waiting
    EXPECT_EQ(nav().pendingRequestCount(), 19);
    frames(1);
    EXPECT_EQ(nav().pendingRequestCount(), 0);
    step(2);
    for (NavMeshAgent* z : horde) EXPECT_TRUE(z == horde[90] || z->hasPath());
}

TEST_F(NavMeshAgentTest, RebuildKeepsAgentsAndTheirDestinations) {
    NavMeshAgent& a = agent({-5, 0, 0});
    frames(1);
    a.setDestination({5, 0, 0});
    step(0.5);
    nav().markDirty();
    frames(1);
    EXPECT_TRUE(a.isOnNavMesh());
    EXPECT_TRUE(a.hasDestination());
    step(10);
    EXPECT_LT(flatDistance(a.transform().position(), {5, 0, 0}), 0.3f);
}

using NavMeshAgentAloneTest = HostFixture;

TEST_F(NavMeshAgentAloneTest, WithoutANavMeshItRefusesQuietly) {
    NavMeshAgent& a = makeWith<NavMeshAgent>("Zombie");
    EXPECT_FALSE(a.setDestination({1, 0, 1}));
    EXPECT_FALSE(a.warp({1, 0, 1}));
    frames(2);
    EXPECT_EQ(a.transform().position(), glm::vec3(0));
    EXPECT_TRUE(errors().empty());
}

}  // namespace
}  // namespace gm::test
