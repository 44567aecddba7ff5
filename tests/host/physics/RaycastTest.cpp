// Ray and sphere casts: layer masks, triggers ignored unless asked, nearest first.

#include <optional>

#include "PhysicsFixture.h"
#include "host/level/LevelLibrary.h"

namespace gm::test {
namespace {

class RaycastTest : public PhysicsFixture {
protected:
    // Along +x from the origin: a trigger at x = 2, a box on the ray-ignoring layer at 4, a box on
    // layer 5 at 6, and a wall on layer 0 at 8. Each is 1 m thick, so its near face is at x - 0.5.
    RaycastTest() {
        box("Sensor", {2, 0, 0}, {1, 1, 1}, true);
        box("Shop", {4, 0, 0}, {1, 1, 1}).setLayer(PhysicsWorld::kIgnoreRaycastLayer);
        box("Crate", {6, 0, 0}, {1, 1, 1}).setLayer(5);
        box("Wall", {8, 0, 0}, {1, 4, 4});
    }
};

TEST_F(RaycastTest, LayerMasksAndTriggersDecideWhatTheRayMeets) {
    struct Case {
        const char* what;
        std::uint32_t mask;
        QueryTriggers triggers;
        float maxDistance;
        const char* expectName;  // nullptr: no hit
        float expectDistance;
    };
    // Each distance is the box's x less 0.5, such as 6 - 0.5 = 5.5 for the crate. The "too short"
    // reach of 5 ends before that face, the nearest one the default mask and ignored triggers
    // leave.
    const Case cases[] = {
        {"default mask skips the sensor and layer 2", PhysicsWorld::kDefaultRaycastLayers,
         QueryTriggers::Ignore, 100, "Crate", 5.5f},
        {"triggers asked for", PhysicsWorld::kDefaultRaycastLayers, QueryTriggers::Collide, 100, "Sensor",
         1.5f},
        {"every layer", PhysicsWorld::kAllLayers, QueryTriggers::Ignore, 100, "Shop", 3.5f},
        {"layer 0 only", 1u << 0, QueryTriggers::Ignore, 100, "Wall", 7.5f},
        {"layer 5 only", 1u << 5, QueryTriggers::Ignore, 100, "Crate", 5.5f},
        {"too short", PhysicsWorld::kDefaultRaycastLayers, QueryTriggers::Ignore, 5, nullptr, 0},
        {"empty mask", 0, QueryTriggers::Collide, 100, nullptr, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The direction is three units long on purpose: distances must still come back in metres,
        // 5.5 for the crate and not 5.5 / 3. As the ray runs along x from the origin, the hit
        // point's x equals the distance.
        const auto hit = world().raycast({0, 0, 0}, {3, 0, 0}, c.maxDistance, c.mask, c.triggers);
        if (!c.expectName) {
            EXPECT_FALSE(hit.has_value());
            continue;
        }
        ASSERT_TRUE(hit.has_value());
        EXPECT_EQ(hit->object().name(), c.expectName);
        EXPECT_NEAR(hit->distance, c.expectDistance, 1e-3f);
        EXPECT_NEAR(hit->point.x, c.expectDistance, 1e-3f);
        EXPECT_NEAR(hit->normal.x, -1.0f, 1e-3f) << "the face the ray meets";
    }
}

TEST_F(RaycastTest, RaycastAllListsEveryColliderNearestFirst) {
    std::vector<std::string> names;
    for (const RaycastHit& h :
         world().raycastAll({0, 0, 0}, {1, 0, 0}, 100, PhysicsWorld::kAllLayers, QueryTriggers::Collide))
        names.push_back(h.object().name());
    EXPECT_EQ(names, (std::vector<std::string>{"Sensor", "Shop", "Crate", "Wall"}));
    // With the default mask and triggers ignored, the sensor and the shop drop out, leaving the
    // crate and the wall.
    EXPECT_EQ(world().raycastAll({0, 0, 0}, {1, 0, 0}).size(), 2u);
}

TEST_F(RaycastTest, DegenerateQueriesFindNothing) {
    // In turn: a direction of no length, a reach of zero, a sphere without radius, and a ray
    // pointing away from the row. Each must give an empty result.
    EXPECT_FALSE(world().raycast({0, 0, 0}, {0, 0, 0}).has_value());
    EXPECT_FALSE(world().raycast({0, 0, 0}, {1, 0, 0}, 0).has_value());
    EXPECT_FALSE(world().sphereCast({0, 0, 0}, 0, {1, 0, 0}).has_value());
    EXPECT_FALSE(world().raycast({0, 0, 0}, {-1, 0, 0}).has_value()) << "nothing behind";
}

TEST_F(RaycastTest, CastStartingInsideAColliderDoesNotHitIt) {
    // As the player's ground probe starts inside the player's own capsule.
    EXPECT_FALSE(world().raycast({8, 0, 0}, {0, 0, 1}, 1.5f).has_value());
    // The wall reaches 2 m from its centre along z. The ray ends at 1.5 and the sphere's front at
    // 1.0 + 0.2 = 1.2, so both casts stay inside it from start to end.
    EXPECT_FALSE(world().sphereCast({8, 0, 0}, 0.2f, {0, 0, 1}, 1.0f).has_value());
}

TEST_F(RaycastTest, HitOnABodyNamesTheColliderStruck) {
    // A body of two boxes: a low one at the centre and a high one offset upward.
    SceneObject& cart = make("Cart");
    cart.transform().setPosition({0, 0, 10});
    auto& low = add<BoxCollider>(cart);
    auto& high = add<BoxCollider>(cart);
    // The high box spans y = 2.5 to 3.5, so a ray at y = 3 can strike it alone and a ray at y = 0
    // just the low one.
    high.centre = {0, 3, 0};
    auto& body = add<RigidBody>(cart);
    body.isKinematic = true;
    const auto lowHit = world().raycast({0, 0, 0}, {0, 0, 1});
    const auto highHit = world().raycast({0, 3, 0}, {0, 0, 1});
    ASSERT_TRUE(lowHit && highHit);
    // Both boxes belong to one body, so the hit has to tell the struck collider apart from the
    // body they share.
    EXPECT_EQ(lowHit->collider, &low);
    EXPECT_EQ(highHit->collider, &high);
    EXPECT_EQ(highHit->rigidBody, &body);
    EXPECT_NEAR(highHit->distance, 9.5f, 1e-3f);
}

TEST_F(RaycastTest, SphereCastDownFindsTheGroundBelow) {
    floor();
    // At z = -5 the sphere falls clear of the row. Its centre goes from y = 5 to 0.5, a travel of
    // 4.5, so the last cast with a reach of 4 stops short.
    const auto hit = world().sphereCast({3, 5, -5}, 0.5f, {0, -1, 0}, 10);
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->object().name(), "Floor");
    EXPECT_NEAR(hit->distance, 4.5f, 1e-2f) << "the sphere's centre stops a radius above the floor";
    EXPECT_NEAR(hit->normal.y, 1.0f, 1e-3f);
    EXPECT_NEAR(hit->point.y, 0.0f, 1e-2f);
    EXPECT_FALSE(world().sphereCast({3, 5, -5}, 0.5f, {0, -1, 0}, 4).has_value());
}

TEST_F(RaycastTest, MovedStaticGeometryIsFoundWhereItNowIsFromTheNextStep) {
    SceneObject* wall = host().find("Wall");
    step(0.02);
    wall->transform().setPosition({20, 0, 0});
    // The mask leaves out the crate on layer 5, which would be hit first. The wall was moved to x
    // = 20, but queries still see it at 8 until a step takes over the new position.
    EXPECT_NEAR(world().raycast({0, 0, 0}, {1, 0, 0}, 100, 1u << 0)->distance, 7.5f, 1e-3f);
    step(0.02);
    EXPECT_NEAR(world().raycast({0, 0, 0}, {1, 0, 0}, 100, 1u << 0)->distance, 19.5f, 1e-3f);
    wall->transform().setPosition({30, 0, 0});
    // sync() takes over moved transforms without advancing time, for a query that cannot wait for
    // the next step.
    world().sync();
    EXPECT_NEAR(world().raycast({0, 0, 0}, {1, 0, 0}, 100, 1u << 0)->distance, 29.5f, 1e-3f);
}

TEST_F(RaycastTest, CollidersAndBodiesAreSetUpFromLevelData) {
    LevelLibrary library("unused-assets-dir");
    std::string error;
    auto scene = library.parseScene(R"({ "objects": [
        { "name": "Ramp", "position": [0, 0, 20], "components": [
            { "type": "MeshCollider", "fields": { "generate": "plane", "size": [4, 1, 4] } } ] },
        { "name": "Pillar", "position": [0, 0, 30], "layer": 2, "components": [
            { "type": "CapsuleCollider", "fields": { "radius": 0.5, "height": 3, "direction": "Y", "centre": [0, 1.5, 0] } } ] },
        { "name": "Ball", "position": [0, 10, 40], "components": [
            { "type": "SphereCollider", "fields": { "radius": 0.25, "isTrigger": true } },
            { "type": "RigidBody", "fields": { "mass": 3, "useGravity": false, "constraints": 126 } } ] }
    ] })",
                                    "Physics.json", &error);
    // A refused level gives a null scene, so the test must stop here, with the loader's message,
    // before using it.
    ASSERT_NE(scene, nullptr) << error;
    scene->instantiateAll(host());
    const auto ramp = world().raycast({0, 5, 20}, {0, -1, 0});
    ASSERT_TRUE(ramp.has_value());
    EXPECT_EQ(ramp->object().name(), "Ramp");
    // The plane lies at the object's own height, y = 0; the 1 in its size adds no thickness, or
    // the ray would stop before 5 m.
    EXPECT_NEAR(ramp->distance, 5.0f, 1e-3f);
    // The capsule spans y = 0 to 3 with round ends of 0.5, so a ray at y = 2 meets its straight
    // side at z = 29.5, 4.5 m from the start. Starting at z = 25 leaves the ramp behind.
    const auto pillar = world().raycast({0, 2.0f, 25}, {0, 0, 1}, 10, PhysicsWorld::kAllLayers);
    ASSERT_TRUE(pillar.has_value());
    EXPECT_EQ(pillar->object().name(), "Pillar");
    EXPECT_NEAR(pillar->distance, 4.5f, 5e-3f);  // rays meet rounded shapes within millimetres
    EXPECT_FALSE(world().raycast({0, 2.0f, 25}, {0, 0, 1}, 10).has_value()) << "layer 2";
    step(0.5);
    EXPECT_FLOAT_EQ(host().find("Ball")->transform().position().y, 10.0f) << "no gravity, frozen";
    // The ball is a trigger, so the ray must ask for triggers to find it. From y = 12 its top at
    // 10.25 is 1.75 m away, well within the reach of 5.
    EXPECT_TRUE(world()
                    .raycast({0, 12, 40}, {0, -1, 0}, 5, PhysicsWorld::kAllLayers, QueryTriggers::Collide)
                    .has_value());
}

}  // namespace
}  // namespace gm::test
