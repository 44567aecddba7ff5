// Hitscan shots: what a bullet and a rocket's ray do on zombies, wood, walls and anything else.

#include <glm/gtx/quaternion.hpp>

#include "core/GetReferences.h"
#include "core/Score.h"
#include "weapons/BasicAmmoRayCast.h"
#include "weapons/BasicAmmoRigidBody.h"
#include "weapons/BasicDamage.h"
#include "weapons/ProjectileFixture.h"

namespace gm::test {
namespace {

class BasicAmmoRayCastTest : public ProjectileFixture {
protected:
    // A shot at `position` facing +z, with the three effects set and damage 2. It also carries a
    // physical component (on a kinematic body, so it stays put) to hear "DisableRigidAmmo".
    BasicAmmoRayCast& shot(glm::vec3 position, bool isRPG) {
        // Nothing is cast until a frame runs, so a caller may still change effects, range or aim
        // on the returned ray. The component order leaves the kinematic body in place before the
        // ammo component that works on it.
        SceneObject& o = make("Shot");
        o.transform().setPosition(position);
        add<RigidBody>(o).isKinematic = true;
        add<BasicAmmoRigidBody>(o);
        auto& ray = add<BasicAmmoRayCast>(o);
        ray._damageAmount = 2;
        ray._hitTemplate = spark_;
        ray.BloodEffect = blood_;
        ray.WoodEffect = wood_;
        ray.isRPG = isRPG;
        return ray;
    }

    TemplateRef spark_ = effect("Spark");
    TemplateRef blood_ = effect("Blood");
    TemplateRef wood_ = effect("Chips");
};

TEST_F(BasicAmmoRayCastTest, EachSurfaceGetsItsEffectsAndDeliveriesOnce) {
    struct Case {
        const char* what;
        const char* tag;
        bool isRPG;
        int sparks, blood, chips;  // effects made
        bool hit;                  // _hit afterwards
        bool disabled;             // the ray component switched itself off
        bool bodyDisabled;         // "DisableRigidAmmo" reached the physical component
    };
    // Damage 2 on health 5: two deliveries leave 1, one leaves 3, none leaves 5.
    const Case cases[] = {
        {"bullet on a zombie", "Ghoul", false, 0, 2, 0, true, false, true},
        {"bullet on wood", "Wood", false, 0, 0, 2, true, false, false},
        {"bullet on a wall", "Wall", false, 1, 0, 0, true, false, false},
        {"bullet on an untagged crate", "Untagged", false, 1, 0, 0, true, false, false},
        {"rocket ray on a zombie", "Ghoul", true, 0, 2, 0, true, true, true},
        {"rocket ray on wood", "Wood", true, 0, 0, 2, true, false, false},
        {"rocket ray on a wall", "Wall", true, 0, 0, 0, false, false, false},
        {"rocket ray on an untagged crate", "Untagged", true, 1, 0, 0, true, false, false},
    };
    float x = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        x += 10;  // each case in its own lane
        DamageRecorder& surface = target("Surface", c.tag, {x, 0, 5});
        BasicAmmoRayCast& ray = shot({x, 0, 0}, c.isRPG);
        // The extra frames would expose a repeated hit: a zombie must end with two blood effects
        // after three frames, not six.
        frames(3);  // the first frame hits; a shot that hit casts no more
        EXPECT_EQ(count("Spark"), c.sparks);
        EXPECT_EQ(count("Blood"), c.blood);
        EXPECT_EQ(count("Chips"), c.chips);
        // Each effect made goes with one delivery of damage. A bullet on a zombie makes 2 blood
        // effects, so the record is {2, 2} and health is 5 - 4 = 1; a rocket ray on a wall makes
        // none, leaving an empty record and health 5.
        const int deliveries = c.sparks + c.blood + c.chips;
        EXPECT_EQ(surface.damages, std::vector<float>(deliveries, 2.0f));
        EXPECT_FLOAT_EQ(surface.Health(), 5.0f - 2.0f * deliveries);
        EXPECT_EQ(ray._hit, c.hit);
        // The two switches are independent: a bullet on a zombie disables only the physical
        // component, a rocket ray on a zombie disables both, and wood disables neither.
        EXPECT_EQ(ray.enabled(), !c.disabled);
        EXPECT_EQ(ray.object().getComponent<BasicAmmoRigidBody>()->Disable, c.bodyDisabled);
        // Effects are counted by name across the whole scene, so leftovers would be added to the
        // next case's numbers.
        for (const char* name : {"Spark", "Blood", "Chips"})
            for (SceneObject* o : named(name)) host().destroy(o);
        host().destroy(&ray.object());
        frames(1);
    }
    EXPECT_TRUE(errors().empty());
}

TEST_F(BasicAmmoRayCastTest, ShotOfDamageTwoLeavesAFreshOrdinaryZombieAtOne) {
    // The zombies' own receiver at score 0, no power-up running: an ordinary zombie starts at 5.
    SceneObject& keeper = make("Score");
    add<HighScore::Score>(keeper);
    GetReferences::Score = &keeper;
    // The slots are process-wide and may hold what an earlier test put there, so they are emptied
    // here rather than assumed empty.
    for (ObjectRef* slot :
         {&GetReferences::InstantKill, &GetReferences::Boom, &GetReferences::DoublePoints,
          &GetReferences::ChainSaw, &GetReferences::TargetHealth, &GetReferences::TheCanvas})
        *slot = nullptr;
    float x = 0;
    for (bool isRPG : {false, true}) {
        SCOPED_TRACE(isRPG ? "rocket ray" : "bullet");
        // x advances inside this call, and the shot below uses the new value: the bullet's lane is
        // at 10, the rocket ray's at 20.
        SceneObject& zombie = box("Zombie", {x += 10, 0, 5}, {1, 2, 1});
        zombie.setTag("Ghoul");
        auto& damage = add<BasicDamage>(zombie);
        damage.isghoul = true;
        // The zombie gets its frame before the shot exists, so its starting health is settled and
        // checked first. The two deliveries then take it from 5 to 3 to 1.
        frames(1);
        ASSERT_FLOAT_EQ(damage.Health(), 5);
        shot({x, 0, 0}, isRPG);
        frames(2);
        EXPECT_FLOAT_EQ(damage.Health(), 1) << "two deliveries of 2";
    }
}

TEST_F(BasicAmmoRayCastTest, MissingEffectsAndRangeDecideWhetherAndHowItHits) {
    struct Case {
        const char* what;
        bool isRPG;
        bool hitTemplate, bloodEffect;
        float fireDistance;
        int sparks, blood;
        bool disabled;
    };
    // All on a zombie 4.5 m ahead.
    const Case cases[] = {
        {"no hit effect: no cast at all, blood effect or not", false, false, true, 100, 0, 0, false},
        {"bullet without a blood effect: one ordinary hit", false, true, false, 100, 1, 0, false},
        {"rocket ray without a blood effect: one ordinary hit, stays on", true, true, false, 100, 1, 0,
         false},
        {"zombie beyond the ray", false, true, true, 4, 0, 0, false},
        {"zombie just within the ray", false, true, true, 4.6f, 0, 2, false},
    };
    float x = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        x += 10;
        DamageRecorder& zombie = target("Zombie", "Ghoul", {x, 0, 5}, 100);
        BasicAmmoRayCast& ray = shot({x, 0, 0}, c.isRPG);
        if (!c.hitTemplate) ray._hitTemplate = nullptr;
        if (!c.bloodEffect) ray.BloodEffect = nullptr;
        // The zombie is 1 deep and centred at z = 5, so its near face is 4.5 from the shot: a
        // range of 4 falls short, while 4.6 reaches it.
        ray._fireDistance = c.fireDistance;
        frames(2);
        EXPECT_EQ(count("Spark"), c.sparks);
        EXPECT_EQ(count("Blood"), c.blood);
        // Sparks and blood both count as deliveries, so the fallback without a blood effect
        // records one hit where the normal zombie hit records two.
        EXPECT_EQ(zombie.damages.size(), static_cast<std::size_t>(c.sparks + c.blood));
        EXPECT_EQ(ray._hit, c.sparks + c.blood > 0);
        // Stays enabled in every row, including the rocket ray that hits a zombie without a blood
        // effect; the switching off seen in the previous table goes with the blood hit.
        EXPECT_EQ(ray.enabled(), !c.disabled);
        for (const char* name : {"Spark", "Blood"})
            for (SceneObject* o : named(name)) host().destroy(o);
        host().destroy(&ray.object());
        host().destroy(&zombie.object());
        frames(1);
    }
}

// Passing a wall means ignoring it, not shooting through it. The wall is the first thing in the
// ray's path and the crate stands behind it; neither is hurt, and because _hit stays false the ray
// is cast again on later frames.
TEST_F(BasicAmmoRayCastTest, RocketRayPassesWallsAndCastsAgainFromWhereTheRocketIsThen) {
    DamageRecorder& wall = target("Wall", "Wall", {0, 0, 5}, 5, {4, 4, 1});
    DamageRecorder& crate = target("Crate", "Untagged", {0, 0, 10});
    BasicAmmoRayCast& ray = shot({0, 0, 0}, true);
    frames(5);
    EXPECT_FALSE(ray._hit);
    EXPECT_EQ(count("Spark"), 0);
    EXPECT_TRUE(wall.damages.empty());

    // The wall spans z = 4.5 to 5.5, so from z = 6 it lies behind the shot and the crate's face at
    // 9.5 is the first thing ahead.
    ray.transform().setPosition({0, 0, 6});  // the rocket has flown past the wall
    frames(1);
    EXPECT_TRUE(ray._hit);
    // Must be an ASSERT, since the next line takes the first element of the list.
    ASSERT_EQ(count("Spark"), 1);
    EXPECT_NEAR(named("Spark")[0]->transform().position().z, 9.5f, 1e-3f) << "at the crate's face";
    EXPECT_EQ(crate.damages, (std::vector<float>{2}));
    EXPECT_TRUE(wall.damages.empty());
}

TEST_F(BasicAmmoRayCastTest, HitEffectSitsAtTheHitPointFacingOutOfTheSurface) {
    struct Case {
        const char* what;
        glm::vec3 shotAt;
        glm::vec3 aim;  // pitch, yaw, roll in degrees
        glm::vec3 point, normal;
    };
    // For the third row, a yaw of 90 turns +z to +x; the wall is 1 thick and centred at x = 25, so
    // the shot meets its face at 24.5 and the normal points back along -x. The first row turns the
    // effect by a half circle, for which there is no single rotation axis, so only the forward
    // direction is compared, not the roll.
    const Case cases[] = {
        {"wall ahead, straight against the shot", {0, 1, 0}, {0, 0, 0}, {0, 1, 4.5f}, {0, 0, -1}},
        {"floor below", {10, 1, 0}, {90, 0, 0}, {10, 0, 0}, {0, 1, 0}},
        {"wall to the right", {20, 1, 0}, {0, 90, 0}, {24.5f, 1, 0}, {-1, 0, 0}},
    };
    floor();
    target("Wall", "Wall", {0, 1, 5}, 5, {4, 4, 1});
    target("Wall", "Wall", {25, 1, 0}, 5, {1, 4, 4});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BasicAmmoRayCast& ray = shot(c.shotAt, false);
        // The aim is set before the first frame, which is when the ray is cast.
        ray.transform().setEulerAngles(c.aim);
        frames(1);
        ASSERT_EQ(count("Spark"), 1);
        const Transform& spark = named("Spark")[0]->transform();
        EXPECT_NEAR(glm::distance(spark.position(), c.point), 0, 1e-3f);
        EXPECT_NEAR(glm::distance(spark.forward(), c.normal), 0, 1e-4f);
        // The spark goes before the next case, which again expects to find exactly one.
        host().destroy(named("Spark")[0]);
        host().destroy(&ray.object());
        frames(1);
    }
}

}  // namespace
}  // namespace gm::test
