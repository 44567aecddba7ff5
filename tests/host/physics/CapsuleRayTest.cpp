// Rays against capsules: the world answers capsules exactly instead of through Bullet's general
// convex ray test, and must find what Bullet finds; a ray passes through its caster's own colliders.

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>
#include <random>

#include "PhysicsFixture.h"
#include "host/physics/BulletMath.h"

namespace gm::test {
namespace {

// The distance from p to the segment [a, b].
float pointDistance(glm::vec3 p, glm::vec3 a, glm::vec3 b) {
    const glm::vec3 ab = b - a;
    const float along =
        glm::dot(ab, ab) > 0 ? std::clamp(glm::dot(p - a, ab) / glm::dot(ab, ab), 0.0f, 1.0f) : 0.0f;
    return glm::distance(p, a + ab * along);
}

// The least distance between segments [p0, p1] and [q0, q1].
float segmentDistance(glm::vec3 p0, glm::vec3 p1, glm::vec3 q0, glm::vec3 q1) {
    const glm::vec3 d1 = p1 - p0, d2 = q1 - q0, r = p0 - q0;
    const float a = glm::dot(d1, d1), e = glm::dot(d2, d2), f = glm::dot(d2, r);
    if (e < 1e-12f) return pointDistance(q0, p0, p1);  // a capsule that is a sphere
    const float c = glm::dot(d1, r), b = glm::dot(d1, d2), denom = a * e - b * b;
    float s = denom > 1e-9f ? std::clamp((b * f - c * e) / denom, 0.0f, 1.0f) : 0.0f;
    float t = (b * s + f) / e;
    if (t < 0) {
        t = 0;
        s = std::clamp(-c / a, 0.0f, 1.0f);
    } else if (t > 1) {
        t = 1;
        s = std::clamp((b - c) / a, 0.0f, 1.0f);
    }
    return glm::distance(p0 + d1 * s, q0 + d2 * t);
}

// Bullet's ray test against a convex shape stops once it is within 1 cm of the surface (its convex
// cast's tolerance of 1e-4 on the squared distance), so its hits come up to that much early.
constexpr float kBulletTolerance = 0.01f;

struct Capsule {
    glm::vec3 bottom, top;  // ends of the axis, world
    float radius;
};

class CapsuleRayTest : public PhysicsFixture {
protected:
    // A kinematic capsule body, turned and placed as a zombie's can be.
    Capsule capsule(std::string name, glm::vec3 position, glm::quat rotation, float radius, float height,
                    glm::vec3 centre = glm::vec3(0)) {
        SceneObject& o = make(std::move(name));
        o.transform().setPositionAndRotation(position, rotation);
        auto& c = add<CapsuleCollider>(o);
        c.radius = radius;
        c.height = height;
        c.centre = centre;
        add<RigidBody>(o).isKinematic = true;
        const float half = std::max(height / 2 - radius, 0.0f);
        const glm::vec3 mid = position + rotation * centre;
        return {mid - rotation * glm::vec3(0, half, 0), mid + rotation * glm::vec3(0, half, 0), radius};
    }
};

TEST_F(CapsuleRayTest, RandomRaysFindWhatBulletFinds) {
    std::mt19937 random(16);
    std::uniform_real_distribution<float> unit(0, 1);
    auto in = [&](float lo, float hi) { return lo + (hi - lo) * unit(random); };
    std::vector<Capsule> capsules;
    for (int i = 0; i < 60; ++i) {
        const glm::quat turn =
            glm::angleAxis(in(0, 6.3f), glm::normalize(glm::vec3(in(-1, 1), in(-1, 1), in(-1, 1))));
        // Upright ones (a horde), and some lying at any angle.
        const glm::quat rotation = i % 3 == 0 ? turn : glm::angleAxis(in(0, 6.3f), glm::vec3(0, 1, 0));
        capsules.push_back(capsule("Capsule", {in(-6, 6), in(0, 2), in(-6, 6)}, rotation, in(0.2f, 0.6f),
                                   in(0.3f, 2.5f), {0, in(0, 1), 0}));
    }
    box("Wall", {0, 1, 8}, {16, 2, 0.5f});
    step(0.02);  // the kinematic poses reach Bullet in the step

    int compared = 0, hits = 0, inside = 0;
    for (int n = 0; n < 3000; ++n) {
        glm::vec3 from{in(-8, 8), in(-1, 3), in(-8, 8)};
        if (n % 10 == 0) {  // some start inside a capsule
            const Capsule& c = capsules[static_cast<std::size_t>(n / 10) % capsules.size()];
            from = glm::mix(c.bottom, c.top, in(0, 1));
        }
        const glm::vec3 to =
            n % 2 ? glm::vec3{in(-8, 8), in(-1, 3), in(-8, 8)}
                  : from + glm::normalize(glm::vec3(in(-1, 1), in(-0.3f, 0.3f), in(-1, 1))) * 6.0f;
        // Grazing rays may fall either way within Bullet's tolerance.
        if (std::any_of(capsules.begin(), capsules.end(), [&](const Capsule& c) {
                return std::abs(segmentDistance(from, to, c.bottom, c.top) - c.radius) < 2 * kBulletTolerance;
            }))
            continue;
        ++compared;
        const float length = glm::distance(from, to);
        const auto hit = world().raycast(from, to - from, length);
        btCollisionWorld::ClosestRayResultCallback bullet(detail::toBt(from), detail::toBt(to));
        world().bulletWorld().rayTest(detail::toBt(from), detail::toBt(to), bullet);
        SCOPED_TRACE("ray " + std::to_string(n));
        ASSERT_EQ(hit.has_value(), bullet.hasHit());
        if (!hit) continue;
        ++hits;
        inside += n % 10 == 0;
        // Bullet stops short of the surface, never beyond it; along an oblique ray by more than 1 cm.
        const float bulletDistance = bullet.m_closestHitFraction * length;
        EXPECT_LE(bulletDistance, hit->distance + 1e-3f);
        EXPECT_NEAR(hit->distance, bulletDistance, 0.1f);
        EXPECT_GT(glm::dot(hit->normal, glm::normalize(detail::toGlm(bullet.m_hitNormalWorld))), 0.95f);
        if (hit->object().name() == "Wall") continue;
        // Ours lies exactly on the surface of a capsule, and Bullet's within its tolerance of that one.
        const auto on = std::find_if(capsules.begin(), capsules.end(), [&](const Capsule& c) {
            return std::abs(pointDistance(hit->point, c.bottom, c.top) - c.radius) < 1e-4f;
        });
        ASSERT_TRUE(on != capsules.end());
        const float bulletGap =
            pointDistance(detail::toGlm(bullet.m_hitPointWorld), on->bottom, on->top) - on->radius;
        EXPECT_GT(bulletGap, -1e-4f);
        EXPECT_LT(bulletGap, kBulletTolerance + 1e-4f);
    }
    EXPECT_GT(compared, 2500);
    EXPECT_GT(hits, 800) << "the rays must meet capsules often for the comparison to say anything";
    EXPECT_GT(inside, 50) << "rays starting inside a capsule, leaving it and meeting another";
}

TEST_F(CapsuleRayTest, RayPassesThroughItsCastersColliders) {
    // A zombie with a second collider (an arm) stands between its eyes and the wall behind it.
    capsule("Zombie", {0, 0, 2}, glm::quat(1, 0, 0, 0), 0.4f, 1.8f, {0, 0.9f, 0});
    SceneObject& zombie = *host().find("Zombie");
    auto& arm = add<BoxCollider>(zombie);
    arm.size = {0.2f, 0.2f, 0.6f};
    arm.centre = {0, 1.2f, 0.5f};
    capsule("Other", {0, 0, 6}, glm::quat(1, 0, 0, 0), 0.4f, 1.8f, {0, 0.9f, 0});
    box("Wall", {0, 1, 9}, {4, 2, 0.5f});
    step(0.02);

    const glm::vec3 eyes{0, 1.2f, 0};
    auto first = [&](const SceneObject* caster) {
        const auto hit = world().raycast(eyes, {0, 0, 1}, 20, PhysicsWorld::kDefaultRaycastLayers,
                                         QueryTriggers::Ignore, caster);
        return hit ? hit->object().name() : std::string("nothing");
    };
    EXPECT_EQ(first(nullptr), "Zombie");
    EXPECT_EQ(first(&zombie), "Other") << "both of the caster's colliders are passed through";
    EXPECT_EQ(first(host().find("Other")), "Zombie") << "only the caster's own are skipped";
    host().find("Other")->setActive(false);
    step(0.02);
    EXPECT_EQ(first(&zombie), "Wall");
}

}  // namespace
}  // namespace gm::test
