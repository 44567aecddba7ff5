// A horde piled up on one spot, taken apart: every capsule touches every other, so the crowd has
// pairs by the square of its size, and the work of taking it out must follow the pairs, not the
// pairs times the crowd. Counted through the world's pair statistics, never timed.

#include "PhysicsFixture.h"

namespace gm::test {
namespace {

constexpr int kCrowd = 200;

class CrowdTeardownTest : public PhysicsFixture {
protected:
    // A static sensor zone at the spot, and kCrowd zombies on it as the template builds them (a
    // capsule on a kinematic body) with a sensing trigger capsule each.
    CrowdTeardownTest() : zone(box("Zone", {0, 1, 0}, {4, 2, 4}, true)), zoneLog(add<PhysicsRecorder>(zone)) {
        for (int i = 0; i < kCrowd; ++i) crowd.push_back(&zombie());
    }
    SceneObject& zombie() {
        SceneObject& z = make("Zombie");
        auto& capsule = add<CapsuleCollider>(z);
        capsule.radius = 0.35f;
        capsule.height = 1.9f;
        capsule.centre = {0, 0.95f, 0};
        auto& sense = add<CapsuleCollider>(z);
        sense.isTrigger = true;
        sense.radius = 0.6f;
        sense.height = 1.9f;
        sense.centre = {0, 0.95f, 0};
        auto& body = add<RigidBody>(z);
        body.isKinematic = true;
        body.useGravity = false;
        body.constraints = kFreezeRotation;
        return z;
    }
    // With n zombies on the spot every two colliders of different objects touch: 2n(n - 1) among
    // the zombies (solid and trigger, each with each) and 2n with the zone.
    static std::size_t pairsOf(std::size_t n) { return 2 * n * (n - 1) + 2 * n; }

    SceneObject& zone;
    PhysicsRecorder& zoneLog;
    std::vector<SceneObject*> crowd;
};

TEST_F(CrowdTeardownTest, TakingTheCrowdOutLooksAtEachPairAtMostTwice) {
    step(0.06);
    const PhysicsWorld::PairStats before = world().pairStats();
    ASSERT_EQ(before.touching, pairsOf(kCrowd));
    ASSERT_EQ(before.overlapping, pairsOf(kCrowd)) << "every pair of bounds overlaps and touches";
    ASSERT_EQ(zoneLog.count("enter Zombie"), 2 * kCrowd);

    for (SceneObject* z : crowd) host().destroyImmediate(z);
    const PhysicsWorld::PairStats after = world().pairStats();
    EXPECT_EQ(after.touching, 0u);
    EXPECT_EQ(after.overlapping, 0u);
    EXPECT_EQ(zoneLog.count("exit Zombie"), 2 * kCrowd) << "each collider leaves the zone once";
    // Looking through every pair at each removal, as a plain scan does, would be about a third of
    // the crowd (67 here) looks per pair, here and in Bullet's broadphase alike.
    const std::uint64_t touchingLooks = after.touchingVisited - before.touchingVisited;
    const std::uint64_t overlappingLooks = after.overlappingVisited - before.overlappingVisited;
    EXPECT_GE(touchingLooks, before.touching);
    EXPECT_LE(touchingLooks, 2 * before.touching);
    EXPECT_GE(overlappingLooks, before.overlapping);
    EXPECT_LE(overlappingLooks, 2 * before.overlapping);
    step(0.04);
    EXPECT_EQ(zoneLog.events.back(), "exit Zombie") << "nothing after the exits";

    // The world gave the crowd's room back; the next wave is counted as the first was.
    for (int i = 0; i < 10; ++i) zombie();
    step(0.04);
    EXPECT_EQ(world().pairStats().touching, pairsOf(10));
    EXPECT_EQ(world().pairStats().overlapping, pairsOf(10));
    EXPECT_EQ(zoneLog.count("enter Zombie"), 2 * kCrowd + 20);
}

TEST_F(CrowdTeardownTest, SurvivorsKeepTheirPairsThroughRemovalsAndPartings) {
    step(0.04);
    // Every other zombie killed, and one survivor's trigger switched off: what remains touches as
    // before, without entering again.
    std::vector<SceneObject*> survivors;
    for (std::size_t i = 0; i < crowd.size(); ++i) {
        if (i % 2 == 0)
            host().destroy(crowd[i]);
        else
            survivors.push_back(crowd[i]);
    }
    step(0.02);
    const std::size_t n = survivors.size();
    EXPECT_EQ(world().pairStats().touching, pairsOf(n));
    auto* sense = survivors.front()->getComponents<CapsuleCollider>()[1];
    ASSERT_TRUE(sense->isTrigger);
    sense->setEnabled(false);
    // Its pairs: with the other n - 1 zombies' two colliders each, and with the zone.
    const std::size_t withoutOneTrigger = pairsOf(n) - (2 * (n - 1) + 1);
    EXPECT_EQ(world().pairStats().touching, withoutOneTrigger);
    step(0.04);
    EXPECT_EQ(world().pairStats().touching, withoutOneTrigger);
    EXPECT_EQ(world().pairStats().overlapping, withoutOneTrigger);
    EXPECT_EQ(zoneLog.count("enter Zombie"), 2 * kCrowd) << "nobody entered twice";
    EXPECT_EQ(zoneLog.count("exit Zombie"), kCrowd + 1);

    // The survivors walk apart, 3 m from each other and out of the zone: every pair parts, at
    // once in the step's pairs and a few at a time in Bullet's broadphase (which looks over a share
    // of its pairs each step); the teardown then takes out the pairs left there, and only those.
    for (std::size_t i = 0; i < n; ++i)
        survivors[i]->transform().setPosition(
            {10.0f + 3.0f * static_cast<float>(i % 10), 0, 3.0f * static_cast<float>(i / 10)});
    step(0.2);
    const PhysicsWorld::PairStats parted = world().pairStats();
    EXPECT_EQ(parted.touching, 0u);
    EXPECT_LT(parted.overlapping, withoutOneTrigger);
    EXPECT_EQ(zoneLog.count("exit Zombie"), 2 * kCrowd);
    for (SceneObject* z : survivors) host().destroyImmediate(z);
    const PhysicsWorld::PairStats after = world().pairStats();
    EXPECT_EQ(after.overlapping, 0u);
    EXPECT_LE(after.overlappingVisited - parted.overlappingVisited, 2 * parted.overlapping);
    step(0.02);
    EXPECT_EQ(world().pairStats().touching, 0u);
}

}  // namespace
}  // namespace gm::test
