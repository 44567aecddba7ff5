// Shots that fly and collide: rockets and pizzas (BasicAmmoRigidBody), the zombie-only shot (Shrink)
// and the healing shot (HealthGunAmmo).

#include <glm/gtx/quaternion.hpp>

#include "core/Messages.h"
#include "player/Health.h"
#include "weapons/BasicAmmoRayCast.h"
#include "weapons/BasicAmmoRigidBody.h"
#include "weapons/HealthGunAmmo.h"
#include "weapons/ProjectileFixture.h"
#include "weapons/Shrink.h"

namespace gm::test {
namespace {

// Checks what a flying shot does when launched and when it strikes: the damage dealt, the effects
// left behind and which objects are removed. ball() and ammo() put a shot together, and target()
// supplies a receiver that records its damage. Most cases then hand the shot a ready-made
// collision through collide(), which needs no flight and fixes the contact points; the launch and
// rocket tests let physics run instead. Removal takes effect at the end of a frame, so tests hold
// an ObjectRef to the shot and run a frame before asking whether it is gone.
class PhysicalProjectileTest : public ProjectileFixture {
protected:
    // A ball-shaped shot at `position` facing +z, flying free of gravity.
    SceneObject& ball(std::string name, glm::vec3 position, std::string tag = "Untagged") {
        SceneObject& o = make(std::move(name));
        o.setTag(std::move(tag));
        o.transform().setPosition(position);
        add<SphereCollider>(o).radius = 0.1f;
        add<RigidBody>(o).useGravity = false;
        return o;
    }
    // T needs _hitTemplate and _damageAmount. Both are set before any frame runs, so the component
    // starts with them in place.
    template <class T>
    T& ammo(SceneObject& o, float damage = 2) {
        auto& a = add<T>(o);
        a._hitTemplate = spark_;
        a._damageAmount = damage;
        return a;
    }

    // Three contacts on a zombie's face, as a shot lying across it would touch it.
    const std::vector<ContactPoint> threeContacts_ = {
        {{-0.3f, 0, 4.5f}, {0, 0, -1}}, {{0, 0.4f, 4.5f}, {0, 0, -1}}, {{0.3f, 0, 4.5f}, {0, 0, -1}}};
    // effect() parses through library_, a member of the base fixture, so it is already built when
    // these initializers run.
    TemplateRef spark_ = effect("Spark");
    TemplateRef blood_ = effect("Blood");
};

TEST_F(PhysicalProjectileTest, FirstStepPushesTheShotAlongItsOwnForward) {
    struct Case {
        const char* what;
        bool shrink;
        bool ownBody;  // the template brings a body of 2 kg; otherwise one of 1 kg is added
        float speed;   // m/s after the push: force × 0.02 s / mass
    };
    // The expected speeds come from one push of 1000 along the shot's forward: 1000 × 0.02 / 1 =
    // 20 m/s, and 1000 × 0.02 / 2 = 10 m/s for the heavier body.
    const Case cases[] = {
        {"physical shot, body added", false, false, 20},
        {"physical shot, own heavier body", false, true, 10},
        {"zombie-only shot, body added", true, false, 20},
        {"zombie-only shot, own heavier body", true, true, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SceneObject& o = make("Shot");
        // Turned away from +z so that a push along the world's axis instead of the shot's own
        // would show up in z.
        o.transform().setEulerAngles({0, 90, 0});  // facing +x
        add<SphereCollider>(o).radius = 0.1f;
        if (c.ownBody) {
            auto& body = add<RigidBody>(o);
            body.mass = 2;
            body.useGravity = false;
        }
        if (c.shrink) {
            add<Shrink>(o);
        } else {
            add<BasicAmmoRigidBody>(o);
        }
        // The first frame lets the component start and add a body where the template brought none;
        // only then can the body be looked up.
        frames(1);
        auto* body = o.getComponent<RigidBody>();
        ASSERT_NE(body, nullptr);
        body->useGravity = false;
        frames(2);
        // A push repeated in a later step would give 40 or more here instead of 20.
        EXPECT_NEAR(body->velocity().x, c.speed, 0.01f);
        EXPECT_NEAR(body->velocity().z, 0, 0.01f);
        // A shot that brings its own body must keep that one and not gain a second.
        EXPECT_EQ(o.getComponents<RigidBody>().size(), 1u);
        host().destroy(&o);
        frames(1);
    }
}

TEST_F(PhysicalProjectileTest, EachContactPointIsOneHitUnlessTheRayAlreadyHitAZombie) {
    struct Case {
        const char* what;
        bool hitTemplate;
        bool rayHitFirst;  // "DisableRigidAmmo" before the collision
        int hits;
    };
    const Case cases[] = {
        {"three contacts, three hits", true, false, 3},
        {"ray on the same shot already hit a zombie", true, true, 0},
        {"no hit effect", false, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DamageRecorder& zombie = target("Zombie", "Ghoul", {0, 0, 5}, 100);
        SceneObject& shot = ball("Shot", {0, 0, 0});
        // The shot stays at the origin; the contacts are handed over below, so it never has to fly
        // to the zombie.
        shot.getComponent<RigidBody>()->isKinematic = true;
        auto& physical = ammo<BasicAmmoRigidBody>(shot);
        if (!c.hitTemplate) physical._hitTemplate = nullptr;
        // The message must arrive before the collision, as it tells the body to leave the hit to
        // the ray.
        if (c.rayHitFirst) host().send(&shot, msg::DisableRigidAmmo);
        collide(shot, *zombie.object().getComponent<Collider>(), threeContacts_);
        // One entry of 2 per hit: three hits give {2, 2, 2}, none gives an empty list. Without a
        // hit template the damage is missing too, not just the effect.
        EXPECT_EQ(zombie.damages, std::vector<float>(c.hits, 2.0f));
        const std::vector<SceneObject*> sparks = named("Spark");
        // An ASSERT, since the loop below indexes both lists up to the number of hits.
        ASSERT_EQ(sparks.size(), static_cast<std::size_t>(c.hits));
        for (int i = 0; i < c.hits; ++i) {
            EXPECT_NEAR(glm::distance(sparks[i]->transform().position(), threeContacts_[i].point), 0, 1e-5f);
            // The effect faces along the contact normal, here (0, 0, -1), back out of the zombie's
            // face.
            EXPECT_NEAR(glm::distance(sparks[i]->transform().forward(), threeContacts_[i].normal), 0, 1e-5f);
        }
        EXPECT_TRUE(shot.activeInHierarchy()) << "the shot itself stays";
        // Effects outlive the shot that made them, so they are cleared or the next case would
        // count them as its own.
        for (SceneObject* o : sparks) host().destroy(o);
        host().destroy(&shot);
        host().destroy(&zombie.object());
        frames(1);
    }
}

TEST_F(PhysicalProjectileTest, AnyCollisionRemovesEveryRocketButNothingElse) {
    SceneObject& pizza = ball("Pizza", {0, 5, 0});
    // Kinematic, so the push of its first step does not carry it off during the frame before the
    // collision.
    pizza.getComponent<RigidBody>()->isKinematic = true;
    auto& physical = ammo<BasicAmmoRigidBody>(pizza);
    physical._hitTemplate = nullptr;  // removal does not depend on hitting
    // Handles, not references, because these objects are destroyed during the test and a handle
    // then turns false.
    const ObjectRef first(&ball("Rocket", {5, 5, 0}, "rocket"));
    const ObjectRef second(&ball("Rocket", {-5, 5, 0}, "rocket"));
    const ObjectRef crate(&box("Crate", {0, 5, 10}, {1, 1, 1}));
    SceneObject& wall = box("Wall", {0, 5, 3}, {4, 4, 1});
    frames(1);

    // The contact lies on the wall's front face: centre at z = 3, less half its depth of 1, gives
    // 2.5. The pizza has no rocket tag, so it sets off the removal without being part of it.
    collide(pizza, *wall.getComponent<Collider>(), {{{0, 5, 2.5f}, {0, 0, -1}}});
    EXPECT_EQ(physical.rockets.size(), 2u);
    EXPECT_TRUE(first) << "removed at the end of the frame, not at once";
    frames(1);
    EXPECT_FALSE(first);
    EXPECT_FALSE(second);
    EXPECT_TRUE(crate);
    EXPECT_TRUE(pizza.activeInHierarchy());
}

// The rocket carries both a ray and a body, each set to damage 10. The effects tell them apart:
// the ray leaves Blood on a zombie, while a hit by the body would leave a Spark.
TEST_F(PhysicalProjectileTest, RocketOnAZombieHitsByItsRayOnlyAndIsRemovedWhenItStrikes) {
    DamageRecorder& zombie = target("Zombie", "Ghoul", {0, 1, 4}, 100);
    auto& zombieLog = add<PhysicsRecorder>(zombie.object());
    SceneObject& rocket = ball("Rocket", {0, 1, 0}, "rocket");
    auto& ray = ammo<BasicAmmoRayCast>(rocket, 10);
    ray.isRPG = true;
    ray.BloodEffect = blood_;
    ray._fireDistance = 1;  // a proximity fuse: it sees the zombie only just before striking it
    ammo<BasicAmmoRigidBody>(rocket, 10);
    // The rocket is destroyed during the step, so its reference must not be used afterwards.
    const ObjectRef alive(&rocket);
    step(1);
    EXPECT_EQ(zombieLog.count("begin Rocket"), 1) << "the body did strike the zombie";
    EXPECT_FALSE(alive) << "and the rocket went with its collision";
    EXPECT_EQ(zombie.damages, (std::vector<float>{10, 10})) << "two from the ray, none from the body";
    EXPECT_EQ(count("Blood"), 2);
    EXPECT_EQ(count("Spark"), 0);
}

TEST_F(PhysicalProjectileTest, RocketOnAWallStrikesWithItsBodyAtEveryContact) {
    // A ball meets the wall at one point; a box-shaped rocket meets it face to face, at several.
    // Their fronts start level and they fly alike, so both strike in the same step: the first
    // collision removes every rocket, the other one included.
    SceneObject& ballRocket = ball("Rocket", {0, 1, 0}, "rocket");
    SceneObject& boxRocket = make("Rocket");
    boxRocket.setTag("rocket");
    // Fronts level at z = 0.1: the ball has its centre at 0 and radius 0.1, the box its centre at
    // -0.1 and half a depth of 0.2. If one struck a step earlier, the other would be removed
    // before reaching its wall.
    boxRocket.transform().setPosition({10, 1, -0.1f});
    add<BoxCollider>(boxRocket).size = {0.4f, 0.4f, 0.4f};
    add<RigidBody>(boxRocket).useGravity = false;
    for (SceneObject* rocket : {&ballRocket, &boxRocket}) {
        auto& ray = ammo<BasicAmmoRayCast>(*rocket);
        ray.isRPG = true;
        ray.BloodEffect = blood_;
        ammo<BasicAmmoRigidBody>(*rocket);
    }
    DamageRecorder& ballWall = target("Wall", "Wall", {0, 1, 4}, 100, {4, 4, 1});
    // The walls span x from -2 to 2 and from 8 to 12, so each records only the rocket in front of
    // it.
    DamageRecorder& boxWall = target("Wall", "Wall", {10, 1, 4}, 100, {4, 4, 1});
    auto& ballLog = add<PhysicsRecorder>(ballWall.object());
    auto& boxLog = add<PhysicsRecorder>(boxWall.object());
    step(0.5);
    ASSERT_EQ(ballLog.count("begin Rocket"), 1);
    ASSERT_EQ(boxLog.count("begin Rocket"), 1);
    // How many contacts arise is up to the physics engine, so the expected hits are taken from the
    // recorded collision and not written as fixed numbers.
    const std::size_t ballContacts = ballLog.contacts.size(), boxContacts = boxLog.contacts.size();
    EXPECT_EQ(ballWall.damages.size(), ballContacts) << "the ray left the wall to the body";
    EXPECT_EQ(boxWall.damages.size(), boxContacts);
    EXPECT_GE(boxContacts, 2u);
    EXPECT_EQ(count("Spark"), static_cast<int>(ballContacts + boxContacts));
    EXPECT_EQ(count("Rocket"), 0);
}

// Two rules are separate here: damage needs a zombie and a hit template, while the shot's own end
// needs only a collision.
TEST_F(PhysicalProjectileTest, ZombieOnlyShotHurtsZombiesAndEndsAtItsFirstCollision) {
    struct Case {
        const char* what;
        const char* tag;
        bool hitTemplate;
        int hits;
    };
    const Case cases[] = {
        {"zombie, three contacts", "Ghoul", true, 3},
        {"wall", "Wall", true, 0},
        {"untagged crate", "Untagged", true, 0},
        {"zombie, no hit effect", "Ghoul", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DamageRecorder& struck = target("Struck", c.tag, {0, 0, 5}, 100);
        SceneObject& shot = ball("Shot", {0, 0, 0});
        auto& shrink = ammo<Shrink>(shot);
        if (!c.hitTemplate) shrink._hitTemplate = nullptr;
        const ObjectRef alive(&shot);
        // No frame has run since the shot was made, so it is still at the origin when the
        // collision is delivered.
        collide(shot, *struck.object().getComponent<Collider>(), threeContacts_);
        EXPECT_EQ(struck.damages, std::vector<float>(c.hits, 2.0f));
        EXPECT_EQ(count("Spark"), c.hits);
        frames(1);
        EXPECT_FALSE(alive);
        for (SceneObject* o : named("Spark")) host().destroy(o);
        host().destroy(&struck.object());
        frames(1);
    }
}

// Adds the surroundings that a healing shot looks at. The enemy matters twice, when the shot
// starts and when it strikes, and a zombie must be about at the strike. So the shot is started by
// healingShot() and struck by strike(), leaving a gap in which a case can change the level.
class HealingShotTest : public PhysicalProjectileTest {
public:  // the cases reach the level through these
    // A level with an "Enemy" and a zombie about, and a crate the shot strikes.
    HealingShotTest() {
        enemy_->setTag("Enemy");
        zombie_->setTag("Ghoul");
    }
    // A healing shot that has started, so it has looked for its target.
    HealthGunAmmo& healingShot() {
        // This object has no collider or body of its own, as strike() delivers the collision
        // directly. The returned reference is good until the frame after the strike.
        auto& a = ammo<HealthGunAmmo>(make("Heal"));
        frames(1);
        return a;
    }
    // Immediate, because the strike follows within the same frame; an ordinary destroy would leave
    // the enemy there until the frame ends.
    void removeEnemy() { host().destroyImmediate(enemy_.get()); }
    // Strikes the crate at the three contacts.
    void strike(HealthGunAmmo& shot) {
        collide(shot.object(), *struck_->object().getComponent<Collider>(), threeContacts_);
    }

    ObjectRef enemy_ = &make("Enemy");  // a handle: one case removes it
    SceneObject* zombie_ = &make("Zombie");
    DamageRecorder* struck_ = &target("Crate", "Untagged", {0, 0, 5}, 100);
};

TEST_F(HealingShotTest, HitsOnlyWhileItsEnemyIsOneAndZombiesAreAboutAndAlwaysEnds) {
    struct Case {
        const char* what;
        bool enemyAtStart;
        // A plain function pointer, so the cases cannot capture anything and are handed the
        // fixture and the shot instead.
        void (*inFlight)(HealingShotTest&, HealthGunAmmo&);  // after the shot started, before it strikes
        int hits;
    };
    const auto nothing = [](HealingShotTest&, HealthGunAmmo&) {};
    const Case cases[] = {
        {"enemy and zombie about: one hit per contact", true, nothing, 3},
        {"no enemy when the shot started", false, nothing, 0},
        {"its enemy retagged in flight", true,
         [](HealingShotTest& t, HealthGunAmmo&) { t.enemy_->setTag("Friend"); }, 0},
        {"its enemy removed in flight", true, [](HealingShotTest& t, HealthGunAmmo&) { t.removeEnemy(); }, 0},
        {"no zombie left", true, [](HealingShotTest& t, HealthGunAmmo&) { t.zombie_->setTag("Dead Ghoul"); },
         0},
        {"no hit effect", true, [](HealingShotTest&, HealthGunAmmo& shot) { shot._hitTemplate = nullptr; },
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The case that removes the enemy leaves an empty handle, so a new enemy is made for the
        // next one.
        if (!enemy_) enemy_ = &make("Enemy");
        enemy_->setTag(c.enemyAtStart ? "Enemy" : "Untagged");
        zombie_->setTag("Ghoul");
        // The crate is shared by all the cases, so damage from the case before has to be
        // forgotten.
        struck_->damages.clear();
        HealthGunAmmo& shot = healingShot();
        // In the case without an enemy at the start, one is present by the time of the strike, and
        // the shot must still do nothing.
        enemy_->setTag("Enemy");  // what counts is whether there was one when the shot started
        c.inFlight(*this, shot);
        const ObjectRef alive(&shot.object());
        strike(shot);
        EXPECT_EQ(struck_->damages.size(), static_cast<std::size_t>(c.hits));
        EXPECT_EQ(count("Spark"), c.hits);
        frames(1);
        EXPECT_FALSE(alive) << "the shot ends at its collision in every case";
        for (SceneObject* o : named("Spark")) host().destroy(o);
    }
    EXPECT_TRUE(errors().empty()) << "a player without a health keeper is no error";
}

TEST_F(HealingShotTest, EachContactHealsThePlayerByOne) {
    // The shot must find the health both on the controller and on its parent.
    for (bool onParent : {false, true}) {
        SCOPED_TRACE(onParent ? "health on the player above the controller"
                              : "health on the controller itself");
        SceneObject& player = make("Player");
        SceneObject& controller = make("PlayerController", &player);
        Health& health = add<Health>(onParent ? player : controller);
        // No armour and the armour long broken, so heals reach health.
        health.armor = 0;
        health.armorbroke = 3;
        health.curHealth = 10;
        HealthGunAmmo& shot = healingShot();
        const std::vector<ContactPoint> two(threeContacts_.begin(), threeContacts_.begin() + 2);
        collide(shot.object(), *struck_->object().getComponent<Collider>(), two);
        // Two contacts at one point each: 10 + 2 = 12.
        EXPECT_EQ(health.curHealth, 12);
        // The next round builds a player of its own, so this one has to be gone by then.
        host().destroy(&player);
        frames(1);
    }
}

}  // namespace
}  // namespace gm::test
