// Rigid bodies under the fixed step: falling and resting, constraints, forces, bodies added while
// the game runs, and no steps while the game is paused.

#include <glm/gtc/constants.hpp>
#include <glm/gtc/quaternion.hpp>

#include "PhysicsFixture.h"

namespace gm::test {
namespace {

using RigidBodyTest = PhysicsFixture;

TEST_F(RigidBodyTest, FallingBoxComesToRestOnTheFloor) {
    floor();
    SceneObject& crate = dynamicBox("Crate", {0, 5, 0});
    step(0.5);
    EXPECT_LT(crate.transform().position().y, 4.0f) << "gravity pulls it down";
    step(3.5);
    EXPECT_NEAR(crate.transform().position().y, 0.5f, 0.03f);
    EXPECT_NEAR(glm::length(crate.getComponent<RigidBody>()->velocity()), 0.0f, 0.05f);
    EXPECT_NEAR(angleBetween(crate.transform().rotation(), glm::quat(1, 0, 0, 0)), 0.0f, 1.0f)
        << "lands flat";
}

TEST_F(RigidBodyTest, BodyWithoutGravityFloatsAndKinematicBodyIgnoresForces) {
    SceneObject& balloon = dynamicBox("Balloon", {0, 5, 0});
    balloon.getComponent<RigidBody>()->useGravity = false;
    SceneObject& lift = dynamicBox("Lift", {5, 5, 0});
    auto& liftBody = *lift.getComponent<RigidBody>();
    liftBody.isKinematic = true;
    step(0.1);
    liftBody.addForce({0, 1000, 0}, ForceMode::Impulse);
    step(1);
    EXPECT_NEAR(balloon.transform().position().y, 5.0f, 1e-4f);
    EXPECT_NEAR(lift.transform().position().y, 5.0f, 1e-4f);
    // Game code moves a kinematic body; physics follows.
    liftBody.movePosition({5, 7, 0});
    step(0.02);
    EXPECT_NEAR(lift.transform().position().y, 7.0f, 1e-4f);
}

struct FreezeCase {
    const char* name;
    std::int32_t constraints;
    glm::vec3 push;         // velocity change, m/s, world frame
    glm::vec3 spin;         // angular velocity change, rad/s
    glm::vec3 expectMoved;  // 1 where the body must have moved along that axis, 0 where it must not
    bool expectTurned;
};

class RigidBodyFreezeTest : public PhysicsFixture, public ::testing::WithParamInterface<FreezeCase> {};

TEST_P(RigidBodyFreezeTest, FrozenAxesStayPut) {
    const FreezeCase& c = GetParam();
    SceneObject& o = dynamicBox("Body", {0, 10, 0});
    auto& body = *o.getComponent<RigidBody>();
    body.constraints = c.constraints;
    // Given right after adding, before the body's first step: kept and applied then.
    body.addForce(c.push, ForceMode::VelocityChange);
    body.addTorque(c.spin, ForceMode::VelocityChange);
    step(0.5);
    const glm::vec3 moved = glm::abs(o.transform().position() - glm::vec3(0, 10, 0));
    for (int axis = 0; axis < 3; ++axis) {
        if (c.expectMoved[axis] > 0) {
            EXPECT_GT(moved[axis], 0.2f) << c.name << " axis " << axis;
        } else {
            EXPECT_LT(moved[axis], 1e-4f) << c.name << " axis " << axis;
        }
    }
    const float turned = angleBetween(o.transform().rotation(), glm::quat(1, 0, 0, 0));
    if (c.expectTurned) {
        EXPECT_GT(turned, 5.0f) << c.name;
    } else {
        EXPECT_LT(turned, 0.01f) << c.name;
    }
}

INSTANTIATE_TEST_SUITE_P(
    RigidBody, RigidBodyFreezeTest,
    ::testing::Values(FreezeCase{"free", 0, {3, 0, 0}, {0, 0, 4}, {1, 1, 0}, true},
                      FreezeCase{"no fall", kFreezePositionY, {3, 0, 0}, {0, 0, 4}, {1, 0, 0}, true},
                      FreezeCase{"no sideways", kFreezePositionX, {3, 0, 3}, {0, 0, 0}, {0, 1, 1}, false},
                      FreezeCase{"no turning", kFreezeRotation, {3, 0, 0}, {4, 4, 4}, {1, 1, 0}, false},
                      FreezeCase{"all frozen", kFreezeAll, {3, 3, 3}, {4, 4, 4}, {0, 0, 0}, false}),
    [](const auto& info) {
        std::string n = info.param.name;
        for (char& ch : n)
            if (ch == ' ') ch = '_';
        return n;
    });

TEST_F(RigidBodyTest, BodyAddedAtRunTimeTurnsStaticGeometryIntoAFallingBody) {
    floor();
    SceneObject& crate = box("Crate", {0, 3, 0}, {1, 1, 1});
    step(0.2);
    EXPECT_FLOAT_EQ(crate.transform().position().y, 3.0f) << "static while it has no body";
    // As a projectile does before its first frame: add a body and push it once in its own frame.
    crate.transform().setEulerAngles({0, 90, 0});
    auto& body = *crate.addComponent<RigidBody>();
    body.mass = 2;
    body.addForce({0, 0, 100}, ForceMode::Force,
                  Transform::Space::Self);  // 100 N for one step: +1 m/s along x
    step(0.02);
    EXPECT_NEAR(body.velocity().x, 100.0f / 2 * 0.02f, 1e-3f);
    EXPECT_NEAR(body.velocity().z, 0.0f, 1e-3f);
    step(2);
    EXPECT_NEAR(crate.transform().position().y, 0.5f, 0.03f);
    EXPECT_GT(crate.transform().position().x, 0.5f);
}

TEST_F(RigidBodyTest, NoStepsWhileTheTimeScaleIsZero) {
    SceneObject& crate = dynamicBox("Crate", {0, 5, 0});
    step(0.1);
    const std::uint64_t steps = world().stepCount();
    const float y = crate.transform().position().y;
    clock().setTimeScale(0);
    step(1);
    EXPECT_EQ(world().stepCount(), steps);
    EXPECT_FLOAT_EQ(crate.transform().position().y, y);
    clock().setTimeScale(0.5);
    step(0.4);  // 0.2 s of game time: ten steps
    EXPECT_EQ(world().stepCount(), steps + 10);
}

TEST_F(RigidBodyTest, GameCodeMovingADynamicBodyPlacesIt) {
    floor();
    SceneObject& crate = dynamicBox("Crate", {0, 0.5f, 0});
    step(0.5);
    crate.transform().setPosition({4, 6, 0});
    step(0.02);
    EXPECT_NEAR(crate.transform().position().x, 4.0f, 1e-3f);
    EXPECT_GT(crate.transform().position().y, 5.9f);
}

TEST_F(RigidBodyTest, BodyOfOneOffsetColliderMovesAndTurnsAboutThatCollider) {
    // A crate whose box sits 1 m above its object's origin, as a zombie's capsule above its feet.
    floor();
    SceneObject& crate = dynamicBox("Crate", {0, 5, 0});
    crate.getComponent<BoxCollider>()->centre = {0, 1, 0};
    step(3);
    EXPECT_NEAR(crate.transform().position().y, -0.5f, 0.03f)
        << "the box rests on the floor, its origin below";
    const auto top = world().raycast({0, 5, 0}, {0, -1, 0});
    ASSERT_TRUE(top.has_value());
    EXPECT_EQ(top->collider, crate.getComponent<BoxCollider>());
    EXPECT_EQ(top->rigidBody, crate.getComponent<RigidBody>());
    EXPECT_NEAR(top->point.y, 1.0f, 0.03f);

    // Spun in the air without gravity, it turns about the box, and its origin swings round it.
    SceneObject& spinner = dynamicBox("Spinner", {10, 5, 0});
    spinner.getComponent<BoxCollider>()->centre = {0, 1, 0};
    auto& body = *spinner.getComponent<RigidBody>();
    body.useGravity = false;
    body.angularDrag = 0;
    body.setAngularVelocity({0, 0, glm::pi<float>()});  // half a turn a second
    step(1);
    const Bounds box = spinner.getComponent<BoxCollider>()->bounds();
    EXPECT_NEAR(box.centre().x, 10, 0.02f);
    EXPECT_NEAR(box.centre().y, 6, 0.02f);
    EXPECT_NEAR(spinner.transform().position().y, 7, 0.05f) << "upside down above the box";
    // A kinematic body with an offset collider follows its object the same way.
    SceneObject& lift = dynamicBox("Lift", {20, 5, 0});
    lift.getComponent<BoxCollider>()->centre = {0, 1, 0};
    lift.getComponent<RigidBody>()->isKinematic = true;
    step(0.02);
    lift.transform().setPosition({20, 8, 0});
    step(0.02);
    const auto liftTop = world().raycast({20, 20, 0}, {0, -1, 0});
    ASSERT_TRUE(liftTop.has_value());
    EXPECT_NEAR(liftTop->point.y, 9.5f, 1e-3f);
}

}  // namespace
}  // namespace gm::test
