// The character controller walking into ramps, steps, ledges and walls, driven every fixed step as
// the player's controller drives it.

#include <algorithm>
#include <cmath>
#include <functional>
#include <glm/trigonometric.hpp>

#include "PhysicsFixture.h"

namespace gm::test {
namespace {

// Walks at a set speed every fixed step, pressed to the ground as the player's controller is.
class Walker : public Component {
    GM_COMPONENT(Walker)
public:
    // The wanted velocity; onFixedUpdate adds the downward 2 m/s, so tests leave that out.
    glm::vec3 speed{0};  // m/s
    std::uint32_t flags = 0;
    std::uint32_t seenFlags = 0;  // every flag of every move

protected:
    void onFixedUpdate() override {
        // Needs a CharacterController on the same object. The velocity is multiplied by the step's
        // time because move() takes a displacement in metres, not a speed.
        auto* cc = object().getComponent<CharacterController>();
        flags = cc->move((speed + glm::vec3(0, -2, 0)) * static_cast<float>(host().clock().deltaTime()));
        seenFlags |= flags;
    }
};
GM_REGISTER(Walker, "Test.Walker", Component) {}

constexpr float kRadius = 0.4f;
constexpr float kHeight = 1.8f;

class CharacterControllerTest : public PhysicsFixture {
protected:
    // Starts the feet 0.05 m above the floor so that the capsule does not begin in contact. The
    // step offset of 0.3 m and the slope limit of 45 degrees decide which obstacles below can be
    // climbed.
    CharacterControllerTest() : player(make("Player")) {
        floor();
        player.setTag("Player");
        player.transform().setPosition({0, kHeight / 2 + 0.05f, 0});
        controller = &add<CharacterController>(player);
        controller->radius = kRadius;
        controller->height = kHeight;
        controller->stepOffset = 0.3f;
        controller->slopeLimit = 45;
        walker = &add<Walker>(player);
        hits = &add<PhysicsRecorder>(player);
    }
    // The transform sits at the middle of the capsule, so the feet are half the height, 0.9 m,
    // below it.
    float feet() const { return player.transform().position().y - kHeight / 2; }
    float x() const { return player.transform().position().x; }

    // A ramp rising along +x from x = 2 for 6 m at `degrees`, then a 6 m platform at its top height.
    float ramp(float degrees) {
        // The 6 m is the horizontal run, so 20 degrees rises about 2.18 m and 40 degrees about
        // 5.03 m.
        const float top = 6 * std::tan(glm::radians(degrees));
        SceneObject& r = make("Ramp");
        auto& mesh = add<MeshCollider>(r);
        mesh.vertices = {{2, 0, -3}, {8, top, -3}, {8, top, 3}, {2, 0, 3}};
        // Both triangles are wound so that their normals point up and back towards the walker.
        mesh.triangles = {0, 2, 1, 0, 3, 2};
        // Spans x from 8 to 14 with its top at the ramp's upper edge, so the walker can go on
        // without a gap or step.
        box("Platform", {11, top / 2, 0}, {6, top, 6});
        return top;
    }

    SceneObject& player;
    CharacterController* controller;
    Walker* walker;
    PhysicsRecorder* hits;
};

TEST_F(CharacterControllerTest, StandsOnTheFloorAndIsGrounded) {
    step(0.5);
    EXPECT_TRUE(controller->isGrounded());
    EXPECT_NEAR(feet(), 0.0f, controller->skinWidth + 0.005f);
    EXPECT_NEAR(glm::length(controller->velocity()), 0.0f, 1e-3f);
}

TEST_F(CharacterControllerTest, ClimbsWhatItMayAndIsStoppedByTheRest) {
    struct Case {
        const char* what;
        std::function<float()> build;  // returns the height it should end at, or -1 when blocked
    };
    // Every obstacle begins at x = 2, so the checks can share their bounds. The heights lie on
    // both sides of the 0.3 m step offset (0.25 and 0.6) and the ramps on both sides of the 45
    // degree limit.
    const Case cases[] = {
        {"ramp of 20 degrees", [this] { return ramp(20); }},
        {"ramp of 40 degrees", [this] { return ramp(40); }},
        {"slope of 60 degrees",
         [this] {
             ramp(60);
             return -1.0f;
         }},
        {"step of 0.25 m",
         [this] {
             box("Step", {10, 0.125f, 0}, {16, 0.25f, 6});
             return 0.25f;
         }},
        {"ledge of 0.6 m",
         [this] {
             box("Ledge", {10, 0.3f, 0}, {16, 0.6f, 6});
             return -1.0f;
         }},
        {"wall",
         [this] {
             box("Wall", {6, 2, 0}, {8, 4, 6});
             return -1.0f;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const float expectFeet = c.build();
        walker->speed = {4, 0, 0};
        // At 4 m/s, 3 s covers up to 12 m: past the 9 m mark, yet short of the platform's end at
        // 14 m.
        step(3);
        if (expectFeet >= 0) {
            EXPECT_GT(x(), 9.0f) << "made it onto the top";
            EXPECT_NEAR(feet(), expectFeet, 0.05f);
            EXPECT_TRUE(controller->isGrounded());
        } else {
            EXPECT_LT(x(), 2.0f) << "held at the foot";
            // Allows slightly more than the 0.3 m step offset, so a small lift at the foot passes
            // but a climb does not.
            EXPECT_LT(feet(), 0.35f) << "never climbs it";
            EXPECT_TRUE(walker->seenFlags & kCollidedSides);
            EXPECT_NEAR(controller->velocity().x, 0.0f, 0.05f) << "stands still against it";
        }
        // Clear the course for the next case.
        walker->speed = {};
        for (const char* name : {"Ramp", "Platform", "Step", "Ledge", "Wall"})
            if (SceneObject* o = host().find(name)) host().destroy(o);
        // The player goes back to the start and the recorded flags are cleared, so that a side
        // contact in one case cannot satisfy the check in the next.
        player.transform().setPosition({0, kHeight / 2 + 0.05f, 0});
        walker->seenFlags = 0;
        step(0.1);
    }
}

TEST_F(CharacterControllerTest, NeverPassesThroughAThinWallHoweverFarOneMoveGoes) {
    box("Wall", {5, 2, 0}, {0.05f, 4, 6});
    step(0.1);
    // Calls move() directly with 50 m in one go. A check of the end position alone would miss the
    // 0.05 m wall, so the path between has to be swept.
    const std::uint32_t flags = controller->move({50, 0, 0});
    EXPECT_TRUE(flags & kCollidedSides);
    // The wall's near face is at x = 4.975, so the centre can reach about 4.575 less the skin; the
    // two bounds are 4.6 and 4.5.
    EXPECT_LT(x(), 5.0f - kRadius);
    EXPECT_GT(x(), 5.0f - kRadius - 0.1f) << "goes as far as the wall";
    const auto wall = std::find_if(hits->controllerHits.begin(), hits->controllerHits.end(),
                                   [](const PhysicsRecorder::Hit& h) { return h.name == "Wall"; });
    ASSERT_NE(wall, hits->controllerHits.end()) << "the hit is reported by message";
    EXPECT_NEAR(wall->normal.x, -1.0f, 1e-3f);
    // The list of hits stays readable after the move, unlike the current hit.
    ASSERT_FALSE(controller->hits().empty());
    EXPECT_EQ(controller->currentHit(), nullptr) << "only during the message";
}

TEST_F(CharacterControllerTest, SlidesAlongAWallMetAtAnAngle) {
    box("Wall", {3, 2, 0}, {1, 4, 20});
    walker->speed = {4, 0, 4};
    step(1);
    // The wall's face is at x = 2.5, so the centre stops near 2.1, while 1 s at 4 m/s along z can
    // still cover nearly 4 m.
    EXPECT_LT(x(), 2.5f - kRadius + 0.01f);
    EXPECT_GT(player.transform().position().z, 3.0f) << "keeps the part of the move along the wall";
}

TEST_F(CharacterControllerTest, TriggerSeesThePlayersCapsule) {
    SceneObject& zone = box("Zone", {4, 1, 0}, {2, 2, 2}, true);
    auto& zoneLog = add<PhysicsRecorder>(zone);
    walker->speed = {4, 0, 0};
    // Covers up to 6 m, right through the zone from x = 3 to 5. Exactly one enter message on each
    // side shows that staying inside does not repeat it.
    step(1.5);
    EXPECT_EQ(zoneLog.count("enter Player"), 1);
    EXPECT_EQ(hits->count("enter Zone"), 1);
    EXPECT_FALSE(world().raycast({4, 5, 0}, {0, -1, 0})->collider->isTrigger)
        << "rays still pass the trigger";
}

TEST_F(CharacterControllerTest, FallsUntilItLands) {
    player.transform().setPosition({0, 5, 0});
    walker->speed = {0, -8, 0};
    step(0.1);
    EXPECT_FALSE(controller->isGrounded());
    // The walker adds its own 2 m/s to the 8 m/s set here, which gives 10 m/s downward.
    EXPECT_NEAR(controller->velocity().y, -10.0f, 0.01f);
    // The feet start at 4.1 m and fall about 1 m in the first 0.1 s, so the remaining 3.1 m takes
    // about 0.31 s and the landing fits well within this second.
    step(1);
    EXPECT_TRUE(controller->isGrounded());
    EXPECT_NEAR(feet(), 0.0f, controller->skinWidth + 0.005f);
}

}  // namespace
}  // namespace gm::test
