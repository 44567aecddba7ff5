// Building the navigation mesh from marked geometry and the level's settings, and the mesh queries.

#include <gmock/gmock.h>

#include <cmath>

#include "host/level/LevelLibrary.h"
#include "host/nav/NavFixture.h"
#include "host/nav/NavMeshSettings.h"

namespace gm::test {
namespace {

using ::testing::HasSubstr;

// A 20 × 20 m floor split by a wall 1 m thick and 12 m long along z: going from x = -5 to x = +5 means
// walking round one of its ends at z = ±6.
class NavMeshTest : public NavFixture {
protected:
    NavMeshTest() {
        floor(20, 20);
        wallSource = &wall({0, 0, 0}, {1, 2, 12});
    }
    NavMeshSource* wallSource;
};

TEST_F(NavMeshTest, BuildsAtTheFirstLateFrameAfterSourcesChange) {
    EXPECT_FALSE(nav().isBuilt());
    frames(1);
    ASSERT_TRUE(nav().isBuilt());
    EXPECT_GT(nav().polygonCount(), 0);
    EXPECT_FALSE(nav().dirty());

    wallSource->setEnabled(false);
    EXPECT_TRUE(nav().dirty());
    frames(1);
    EXPECT_FALSE(nav().dirty());
    // Without the wall the way across is straight.
    EXPECT_EQ(nav().findPath({-5, 0, 0}, {5, 0, 0}).corners.size(), 2u);
    EXPECT_TRUE(errors().empty());
}

TEST_F(NavMeshTest, PathBendsRoundTheWallAndRaycastStopsAtIt) {
    ASSERT_TRUE(nav().build());

    const NavPath path = nav().findPath({-5, 0, 0}, {5, 0, 0});
    ASSERT_EQ(path.status, NavPath::Status::Complete);
    ASSERT_GE(path.corners.size(), 3u);
    EXPECT_NEAR(path.corners.front().x, -5, 0.01);
    EXPECT_NEAR(path.corners.back().x, 5, 0.01);
    float widest = 0;
    for (glm::vec3 c : path.corners) widest = std::max(widest, std::abs(c.z));
    EXPECT_GT(widest, 6.0f);  // round the end of the wall, clear of it by about the agent radius
    EXPECT_LT(widest, 7.5f);

    const NavMeshHit blocked = nav().raycast({-5, 0, 0}, {5, 0, 0});
    EXPECT_TRUE(blocked.hit);
    EXPECT_NEAR(blocked.position.x, -1.0f, 0.35f);  // wall face at -0.5, minus the 0.5 m radius
    EXPECT_NEAR(blocked.normal.x, -1.0f, 0.01f);
    EXPECT_NEAR(blocked.distance, 4.0f, 0.35f);

    const NavMeshHit clear = nav().raycast({-5, 0, 8}, {5, 0, 8});
    EXPECT_FALSE(clear.hit);
    EXPECT_NEAR(clear.position.x, 5, 0.01);
    EXPECT_NEAR(clear.distance, 10, 0.01);
}

TEST_F(NavMeshTest, NearestPointKeepsOffWallsAndOutOfRange) {
    ASSERT_TRUE(nav().build());
    const auto onFloor = nav().nearestPoint({3, 1.5f, 3});
    ASSERT_TRUE(onFloor);
    EXPECT_NEAR(onFloor->x, 3, 0.01);
    EXPECT_NEAR(onFloor->y, 0, 0.25);  // up to a cell height above the floor
    EXPECT_NEAR(onFloor->z, 3, 0.01);

    const auto besideWall = nav().nearestPoint({-0.7f, 0, 0});
    ASSERT_TRUE(besideWall);
    EXPECT_LE(besideWall->x, -0.9f);  // pushed out to the agent radius

    EXPECT_FALSE(nav().nearestPoint({0, 0, 30}, 2.0f));
    EXPECT_FALSE(nav().nearestPoint({0, 10, 0}, 2.0f));  // above the wall top: nothing walkable there
}

TEST_F(NavMeshTest, LevelSettingsWinAndBadValuesFallBack) {
    auto& settings = add<NavMeshSettings>(make("Navigation"));
    settings.agentRadius = 1.5f;
    settings.cellSize = -1;  // damaged level data
    frames(1);
    ASSERT_TRUE(nav().isBuilt());
    EXPECT_FLOAT_EQ(nav().builtSettings().agentRadius, 1.5f);
    EXPECT_FLOAT_EQ(nav().builtSettings().cellSize, NavMeshBuildSettings{}.cellSize);
    ASSERT_EQ(errors().size(), 1u);
    EXPECT_THAT(errors()[0], HasSubstr("cellSize"));

    const auto besideWall = nav().nearestPoint({-0.7f, 0, 0}, 3);
    ASSERT_TRUE(besideWall);
    EXPECT_LE(besideWall->x, -1.9f);  // the wider agent keeps 1.5 m off the wall face

    // The settings component gone, the mesh rebuilds with the code's settings.
    settings.object().setActive(false);
    frames(1);
    EXPECT_FLOAT_EQ(nav().builtSettings().agentRadius, NavMeshBuildSettings{}.agentRadius);
}

TEST_F(NavMeshTest, AddedTrianglesJoinTheMesh) {
    // A second floor east of the first, joined to it by nothing: an island.
    nav().addTriangles({{12, 0, -3}, {18, 0, -3}, {18, 0, 3}, {12, 0, 3}}, {0, 2, 1, 0, 3, 2}, true);
    ASSERT_TRUE(nav().build());
    const auto onIsland = nav().nearestPoint({15, 0, 0});
    ASSERT_TRUE(onIsland);
    EXPECT_NEAR(onIsland->x, 15, 0.01);

    const NavPath toIsland = nav().findPath({-5, 0, 8}, {15, 0, 0});
    EXPECT_EQ(toIsland.status, NavPath::Status::Partial);
    ASSERT_FALSE(toIsland.corners.empty());
    EXPECT_NEAR(toIsland.corners.back().x, 9.5f, 0.35f);  // the edge of the main floor nearest the island

    nav().clearAddedTriangles();
    ASSERT_TRUE(nav().build());
    EXPECT_FALSE(nav().nearestPoint({15, 0, 0}, 1));
}

class NavMeshEmptyTest : public NavFixture {};

TEST_F(NavMeshEmptyTest, NoWalkableGeometryIsOneErrorAndAgentsStandStill) {
    wall({0, 0, 0}, {4, 2, 4});  // an obstacle alone gives nothing to walk on
    NavMeshAgent& a = agent({0, 0, 0});
    EXPECT_TRUE(a.setDestination({5, 0, 5}));
    frames(3);
    EXPECT_FALSE(nav().isBuilt());
    ASSERT_EQ(errors().size(), 1u);  // the failed build is not retried every frame
    EXPECT_THAT(errors()[0], HasSubstr("no walkable geometry"));
    EXPECT_FALSE(a.isOnNavMesh());
    EXPECT_FALSE(a.hasPath());
    EXPECT_EQ(a.transform().position(), glm::vec3(0));
    EXPECT_TRUE(nav().findPath({0, 0, 0}, {1, 0, 1}).corners.empty());
    EXPECT_FALSE(nav().raycast({0, 0, 0}, {1, 0, 1}).hit);
    EXPECT_FALSE(nav().nearestPoint({0, 0, 0}));
}

TEST_F(NavMeshEmptyTest, LevelDataSetsEveryNavigationComponent) {
    LevelLibrary library("/nonexistent");
    std::string error;
    auto level = library.parseScene(R"({ "objects": [
        { "name": "Navigation", "components": [ { "type": "NavMeshSettings",
            "fields": { "agentRadius": 0.4, "agentHeight": 1.8, "maxClimb": 0.3, "maxSlope": 30,
                        "cellSize": 0.2, "cellHeight": 0.1, "pathRequestsPerFrame": 4 } } ] },
        { "name": "Ground", "components": [ { "type": "NavMeshSource",
            "fields": { "shape": "Plane", "size": [30, 0, 30], "center": [0, 0, 0], "walkable": true } } ] },
        { "name": "Ghoul", "position": [-10, 0, 0], "components": [ { "type": "NavMeshAgent",
            "fields": { "speed": 5, "angularSpeed": 360, "acceleration": 20, "stoppingDistance": 1,
                        "radius": 0.4, "height": 1.8, "isStopped": false, "updateRotation": true } } ] }
    ] })",
                                    "nav.json", &error);
    ASSERT_TRUE(level) << error;
    level->instantiateAll(host());
    frames(1);
    ASSERT_TRUE(nav().isBuilt());
    const NavMeshBuildSettings& s = nav().builtSettings();
    EXPECT_FLOAT_EQ(s.agentRadius, 0.4f);
    EXPECT_FLOAT_EQ(s.agentHeight, 1.8f);
    EXPECT_FLOAT_EQ(s.maxClimb, 0.3f);
    EXPECT_FLOAT_EQ(s.maxSlope, 30);
    EXPECT_FLOAT_EQ(s.cellSize, 0.2f);
    EXPECT_FLOAT_EQ(s.cellHeight, 0.1f);
    EXPECT_EQ(s.pathRequestsPerFrame, 4);

    // The call a level's wired event or timeline would make.
    auto* ghoul = host().find("Ghoul")->getComponent<NavMeshAgent>();
    ASSERT_TRUE(ghoul);
    EXPECT_FLOAT_EQ(ghoul->speed, 5);
    EXPECT_TRUE(host().call(*ghoul, Name("setDestination"), glm::vec3(10, 0, 0)));
    step(6);
    EXPECT_NEAR(ghoul->transform().position().x, 9, 0.3);  // stopping 1 m short
    EXPECT_TRUE(errors().empty());
}

}  // namespace
}  // namespace gm::test
