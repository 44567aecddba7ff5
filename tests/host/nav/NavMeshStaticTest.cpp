// Static colliders marked with NavMeshStatic building the navigation mesh: an agent walking round a
// wall that exists only as a collider, which colliders count, and walkable tops.

#include <gmock/gmock.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>
#include <string>

#include "host/level/LevelLibrary.h"
#include "host/nav/NavFixture.h"
#include "host/nav/NavMeshStatic.h"
#include "host/physics/BoxCollider.h"
#include "host/physics/CapsuleCollider.h"
#include "host/physics/MeshCollider.h"
#include "host/physics/PhysicsWorld.h"
#include "host/physics/RigidBody.h"

namespace gm::test {
namespace {

// As the game runs them: a physics world next to the navigation mesh.
class NavMeshStaticTest : public NavFixture {
protected:
    // As a member of the derived class it is built after the base's navigation mesh and destroyed
    // before it, and the host in the base outlives both.
    PhysicsWorld physics{host()};
};

TEST_F(NavMeshStaticTest, AgentWalksRoundAWallThatIsOnlyAMarkedCollider) {
    // The level root marks everything under it walkable; the wall marks itself an obstacle. No
    // NavMeshSource anywhere.
    LevelLibrary library("unused-assets-dir");
    std::string error;
    // Box positions are centres. Ground at y = -0.5 and 1 m thick has its top at y = 0, and the 2
    // m high wall at y = 1 stands on it, covering x ±0.5 and z ±6. Both marks could apply to the
    // wall, and its own must win over the root's.
    auto level = library.parseScene(R"({ "objects": [
        { "name": "Level", "components": [ { "type": "NavMeshStatic",
            "fields": { "walkable": true, "includeChildren": true } } ],
          "children": [
            { "name": "Ground", "position": [0, -0.5, 0], "components": [
                { "type": "BoxCollider", "fields": { "size": [20, 1, 20] } } ] },
            { "name": "Wall", "position": [0, 1, 0], "components": [
                { "type": "BoxCollider", "fields": { "size": [1, 2, 12] } },
                { "type": "NavMeshStatic", "fields": { "walkable": false } } ] } ] }
    ] })",
                                    "Yard.json", &error);
    // Stops the test before the null level is used, and prints the parser's message.
    ASSERT_TRUE(level) << error;
    level->instantiateAll(host());
    NavMeshAgent& a = agent({-5, 0, 0});
    a.angularSpeed = 360;
    // The agent is created before there is a mesh. This frame builds it from the colliders and
    // puts the agent on it, which the checks below rely on.
    frames(1);
    ASSERT_TRUE(nav().isBuilt());
    ASSERT_TRUE(a.isOnNavMesh());
    // The mesh surface may lie up to a cell height off the real one, hence the tolerance.
    EXPECT_NEAR(a.transform().position().y, 0, 0.25f) << "on top of the ground box";
    ASSERT_TRUE(a.setDestination({5, 0, 0}));

    // Tests the agent's centre against the wall's footprint, ignoring height.
    auto insideWall = [](glm::vec3 p) { return std::abs(p.x) < 0.5f && std::abs(p.z) < 6.0f; };
    // Reads the agent's position afresh on each call. Height is left out, since the mesh does not
    // lie exactly at the goal's y.
    auto toGoal = [&] {
        const glm::vec3 p = a.transform().position();
        return glm::length(glm::vec2(p.x - 5, p.z));
    };
    glm::vec3 last = a.transform().position();
    float widest = 0;
    for (int i = 0; i < 1000 && toGoal() > 0.3f; ++i) {  // 20 s; about 5 are needed
        frames(1);
        const glm::vec3 p = a.transform().position();
        // The midpoint catches a jump over the wall between two frames: from x = -0.6 to x = 0.6
        // both ends are outside, but the middle at x = 0 is inside.
        ASSERT_FALSE(insideWall(p) || insideWall((p + last) * 0.5f)) << "at " << p.x << ", " << p.z;
        widest = std::max(widest, std::abs(p.z));
        last = p;
    }
    EXPECT_LT(toGoal(), 0.3f);
    // The absolute z is tracked, so going round either end counts.
    EXPECT_GT(widest, 6.0f) << "went round the end of the wall";
    EXPECT_TRUE(errors().empty());

    // The wall taken away (its mark with it), the mesh rebuilds and the way is straight.
    SceneObject* wall = host().find("Wall");
    ASSERT_TRUE(wall);
    // Switching the object off must mark the mesh dirty at once, while the rebuild itself waits
    // for the next frame. So the dirty check has to come before the frame is run.
    wall->setActive(false);
    EXPECT_TRUE(nav().dirty());
    frames(1);
    // The corners include start and goal, so two of them mean a straight line with no bend.
    EXPECT_EQ(nav().findPath({-5, 0, 0}, {5, 0, 0}).corners.size(), 2u);
}

// An obstacle standing across the way from x = -5 to x = +5 over a 20 x 20 m floor: whether the mesh
// holds it decides whether the path bends.
struct ObstacleCase {
    // Also becomes the test's name once the spaces are removed, so keep it to letters, digits and
    // spaces, and unique within the suite.
    const char* what;
    // Runs after the floor is laid and before the mesh is built.
    std::function<void(Host&)> place;
    bool blocks;
};

// The parents passed in this file stand at the origin, so a child's position reads the same
// relative to the parent or to the world.
SceneObject& placeAt(Host& host, const char* name, glm::vec3 position, SceneObject* parent = nullptr) {
    SceneObject* o = host.createObject(name, parent);
    o->transform().setPosition(position);
    return *o;
}
// On an object at y = 1 this box stands on the floor and reaches z = ±6. The collider is returned
// so that a case can turn it into a trigger or switch it off.
BoxCollider& wallBox(SceneObject& o) {
    auto* box = o.addComponent<BoxCollider>();
    box->size = {1, 2, 12};
    return *box;
}
// An obstacle unless told otherwise. Cases that depend on includeChildren set it on the returned
// mark instead of relying on its default.
NavMeshStatic& mark(SceneObject& o, bool walkable = false) {
    auto* m = o.addComponent<NavMeshStatic>();
    m->walkable = walkable;
    return *m;
}

class NavMeshStaticObstacleTest : public NavMeshStaticTest,
                                  public ::testing::WithParamInterface<ObstacleCase> {};

TEST_P(NavMeshStaticObstacleTest, OnlyMarkedStaticCollidersCount) {
    // The floor comes from a NavMeshSource, so there is a mesh to query even when the case's
    // collider is ignored.
    floor(20, 20);
    GetParam().place(host());
    ASSERT_TRUE(nav().build());
    const NavPath path = nav().findPath({-5, 0, 0}, {5, 0, 0});
    // Complete in both outcomes: an obstacle ending at z = ±6 leaves 4 m of floor at either end to
    // go round.
    ASSERT_EQ(path.status, NavPath::Status::Complete);
    if (GetParam().blocks) {
        // Start, goal and at least one bend between them.
        EXPECT_GE(path.corners.size(), 3u);
        float widest = 0;
        for (glm::vec3 c : path.corners) widest = std::max(widest, std::abs(c.z));
        EXPECT_GT(widest, 6.0f);
    } else {
        EXPECT_EQ(path.corners.size(), 2u);
    }
    EXPECT_TRUE(errors().empty());
}

INSTANTIATE_TEST_SUITE_P(
    NavStatic, NavMeshStaticObstacleTest,
    ::testing::Values(ObstacleCase{"marked box",
                                   [](Host& h) {
                                       SceneObject& o = placeAt(h, "Wall", {0, 1, 0});
                                       wallBox(o);
                                       mark(o);
                                   },
                                   true},
                      ObstacleCase{"unmarked box",
                                   [](Host& h) {
                                       wallBox(placeAt(h, "Wall", {0, 1, 0}));
                                   },
                                   false},
                      ObstacleCase{"marked trigger",
                                   [](Host& h) {
                                       SceneObject& o = placeAt(h, "Wall", {0, 1, 0});
                                       // A trigger does not stop bodies, so even a marked one must
                                       // leave the floor under it open.
                                       wallBox(o).isTrigger = true;
                                       mark(o);
                                   },
                                   false},
                      ObstacleCase{"marked box on a kinematic body",
                                   [](Host& h) {
                                       SceneObject& o = placeAt(h, "Wall", {0, 1, 0});
                                       wallBox(o);
                                       // A kinematic body can still be moved by code, so its
                                       // collider is not static and the mark does not make it
                                       // count.
                                       o.addComponent<RigidBody>()->isKinematic = true;
                                       mark(o);
                                   },
                                   false},
                      ObstacleCase{"marked box switched off",
                                   [](Host& h) {
                                       SceneObject& o = placeAt(h, "Wall", {0, 1, 0});
                                       // Here the collider is off and the mark stays on; the next
                                       // case is the reverse. Both have to be on to block.
                                       wallBox(o).setEnabled(false);
                                       mark(o);
                                   },
                                   false},
                      ObstacleCase{"box with its mark switched off",
                                   [](Host& h) {
                                       SceneObject& o = placeAt(h, "Wall", {0, 1, 0});
                                       wallBox(o);
                                       mark(o).setEnabled(false);
                                   },
                                   false},
                      ObstacleCase{"marked mesh box",
                                   [](Host& h) {
                                       SceneObject& o = placeAt(h, "Wall", {0, 1, 0});
                                       auto* mesh = o.addComponent<MeshCollider>();
                                       // The collider's triangles are generated from its size, so
                                       // this covers the mesh path with the same wall shape as the
                                       // plain box.
                                       mesh->generate = "box";
                                       mesh->size = {1, 2, 12};
                                       mark(o);
                                   },
                                   true},
                      ObstacleCase{"marked capsule lying across the way",
                                   [](Host& h) {
                                       // With a radius of 0.5 m, a centre at y = 0.5 rests the log
                                       // on the floor with its top at 1 m.
                                       SceneObject& o = placeAt(h, "Log", {0, 0.5f, 0});
                                       auto* log = o.addComponent<CapsuleCollider>();
                                       log->direction = CapsuleCollider::kZ;
                                       log->radius = 0.5f;
                                       log->height = 12;
                                       mark(o);
                                   },
                                   true},
                      ObstacleCase{"marked box turned and scaled into the wall",
                                   [](Host& h) {
                                       SceneObject& o = placeAt(h, "Wall", {0, 1, 0});
                                       // Scale and rotation both matter. The local x size 2 × 6
                                       // gives 12 m, which the quarter turn lays along z, and the
                                       // local z size of 1 becomes the thickness along x. With the
                                       // scale ignored the box would reach only z = ±1, and with
                                       // the rotation ignored only z = ±0.5, so the path would not
                                       // pass z = 6.
                                       o.transform().setRotation(
                                           glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0)));
                                       o.transform().setLocalScale({6, 1, 1});
                                       o.addComponent<BoxCollider>()->size = {2, 2, 1};
                                       mark(o);
                                   },
                                   true},
                      ObstacleCase{"child of a mark that includes children",
                                   [](Host& h) {
                                       SceneObject& walls = placeAt(h, "Walls", {0, 0, 0});
                                       // The parent has no collider of its own, so the path bends
                                       // only if the mark reaches the child's box.
                                       mark(walls).includeChildren = true;
                                       wallBox(placeAt(h, "Wall", {0, 1, 0}, &walls));
                                   },
                                   true},
                      ObstacleCase{"child of a mark that leaves children out",
                                   [](Host& h) {
                                       SceneObject& walls = placeAt(h, "Walls", {0, 0, 0});
                                       mark(walls).includeChildren = false;
                                       wallBox(placeAt(h, "Wall", {0, 1, 0}, &walls));
                                   },
                                   false}),
    [](const auto& info) {
        std::string name = info.param.what;
        // GoogleTest accepts no spaces in parameterized test names.
        std::erase(name, ' ');
        return name;
    });

// A 6 x 6 m platform whose top is 1 m above the floor.
struct TopCase {
    const char* what;
    // Places the platform and adds its collider, so that the top ends up at y = 1 whichever way
    // the case builds it.
    std::function<void(SceneObject&)> shape;
    bool walkable;  // the mark's
};

class NavMeshStaticTopTest : public NavMeshStaticTest, public ::testing::WithParamInterface<TopCase> {};

TEST_P(NavMeshStaticTopTest, TopIsWalkableOnlyWhenMarkedWalkable) {
    // Gives the build something walkable even when the platform is an obstacle; otherwise there
    // would be no mesh to query.
    floor(20, 20);
    SceneObject& platform = make("Platform");
    GetParam().shape(platform);
    mark(platform, GetParam().walkable);
    ASSERT_TRUE(nav().build());
    // The probe is 0.3 m above the top and 1.3 m above the floor, so with a range of 0.6 m it can
    // find the top but not the floor. At x = z = 1 it is 2 m in from the nearest edges, clear of
    // the margin the agent radius takes off.
    const auto onTop = nav().nearestPoint({1, 1.3f, 1}, 0.6f);
    if (GetParam().walkable) {
        ASSERT_TRUE(onTop);
        EXPECT_NEAR(onTop->y, 1, 0.25f);
    } else {
        EXPECT_FALSE(onTop);
    }
    EXPECT_TRUE(errors().empty());
}

INSTANTIATE_TEST_SUITE_P(
    NavStatic, NavMeshStaticTopTest,
    ::testing::Values(TopCase{"box",
                              [](SceneObject& o) {
                                  o.transform().setPosition({0, 0.5f, 0});
                                  o.addComponent<BoxCollider>()->size = {6, 1, 6};
                              },
                              true},
                      TopCase{"box marked obstacle",
                              [](SceneObject& o) {
                                  o.transform().setPosition({0, 0.5f, 0});
                                  o.addComponent<BoxCollider>()->size = {6, 1, 6};
                              },
                              false},
                      TopCase{"mesh box",
                              [](SceneObject& o) {
                                  o.transform().setPosition({0, 0.5f, 0});
                                  auto* mesh = o.addComponent<MeshCollider>();
                                  mesh->generate = "box";
                                  mesh->size = {6, 1, 6};
                              },
                              true},
                      TopCase{"mesh plane",
                              [](SceneObject& o) {
                                  // A plane has no thickness, so the object itself stands at the
                                  // height of the top, unlike the boxes centred half a metre
                                  // lower.
                                  o.transform().setPosition({0, 1, 0});
                                  auto* mesh = o.addComponent<MeshCollider>();
                                  mesh->generate = "plane";
                                  mesh->size = {6, 1, 6};
                              },
                              true},
                      TopCase{"listed triangles",
                              [](SceneObject& o) {
                                  auto* mesh = o.addComponent<MeshCollider>();
                                  // The object is not moved in this case; the vertices carry the
                                  // height of 1 m themselves.
                                  mesh->vertices = {{-3, 1, -3}, {3, 1, -3}, {3, 1, 3}, {-3, 1, 3}};
                                  // The order of the indices decides which way a triangle faces.
                                  // For 0, 2, 1 the edges (6, 0, 6) and (6, 0, 0) have the cross
                                  // product (0, 36, 0), which points up; swapping two indices
                                  // would turn it down.
                                  mesh->triangles = {0, 2, 1, 0, 3, 2};  // facing up
                              },
                              true}),
    [](const auto& info) {
        std::string name = info.param.what;
        std::erase(name, ' ');
        return name;
    });

}  // namespace
}  // namespace gm::test
