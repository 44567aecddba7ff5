// The rest of the family: the long-armed strike, the fire hazard, the health pack, the two zombie
// removers and the projectile add-on that takes health off a zombie it touches.

#include <gtest/gtest.h>

#include "enemies/AttackEnemy.h"
#include "enemies/AttackFixture.h"
#include "enemies/AttackScriptLargeRadius.h"
#include "enemies/DamageEnemy.h"
#include "enemies/DamageEnemyOnCollide.h"
#include "enemies/DamagePlayer.h"
#include "enemies/HealthPack.h"
#include "host/physics/BoxCollider.h"
#include "host/physics/SphereCollider.h"
#include "weapons/BasicAmmoRigidBody.h"

namespace gm::test {
namespace {

// Tests the remaining damage, healing and removal components, each on a bare object or on one of
// the fixture's zombies. The timed ones try on their first frame and again after their cool-down,
// while the fire and the shot add-on act when a trigger entry is delivered to them by hand. The
// frame length of 0.25 s turns cool-downs into frame counts: 0.5 s is two frames and 2 s is eight.
// Effects are read from the player's health and armour, from which objects are still active, or
// from the zombie's damage receiver.
class HazardsTest : public AttackFixture {
protected:
    HazardsTest() { setFrameLength(0.25); }  // exact in binary, so cool-downs are whole frames
};

// Reach, measured from the component's object at the origin facing +z, for each timer-driven member.
TEST_F(HazardsTest, LongArmedStrikeAndHealthPackReachAsFarAsTheirRadiusInFront) {
    // The component is made from its type name, so one loop serves both. The same reach rule
    // applies to harm and healing.
    const struct {
        const char* who;
        float reach;
        int effect;  // on the player's health
    } members[] = {{"AttackScriptLargeRadius", 4.5f, -10}, {"HealthPack", 2.5f, +2}};
    for (const auto& m : members) {
        // Just inside the radius, exactly on it, behind and beside. The limit itself is outside:
        // the long arm strikes at 4.49 but not at 4.5.
        for (const auto& [where, inReach] :
             {std::pair{glm::vec3(0, 0, m.reach - 0.01f), true}, std::pair{glm::vec3(0, 0, m.reach), false},
              std::pair{glm::vec3(0, 0, -1), false}, std::pair{glm::vec3(1, 0, 0), false}}) {
            SCOPED_TRACE(std::string(m.who) + " at z " + std::to_string(where.z));
            // 30 leaves room both ways: the strike brings it to 20, the pack to 32.
            playerHas(30, 0);
            playerAt(where);
            SceneObject& o = make("Member");
            o.addComponent(*TypeInfo::find(m.who));
            frames(1);
            EXPECT_EQ(health->curHealth, inReach ? 30 + m.effect : 30);
            // Removed before the next place is tried, or the old component could act on the same
            // player again.
            host().destroyImmediate(&o);
        }
    }
}

TEST_F(HazardsTest, LongArmedStrikeFindsThePlayersHealthFromTheCameraObjectEveryTwoSeconds) {
    playerHas(50, 0);
    playerAt({0, 0, 4});
    auto& strike = makeWith<AttackScriptLargeRadius>("Zombie");
    frames(1);
    // The target is the camera object beneath the player, while Health sits on the player itself,
    // so the blow has to find its way from the one to the other.
    EXPECT_EQ(strike.target.get(), playerController);
    EXPECT_EQ(health->curHealth, 40);
    // Seven frames are 1.75 s and bring nothing; the eighth reaches 2 s and the next blow.
    frames(7);
    EXPECT_EQ(health->curHealth, 40);
    frames(1);
    EXPECT_EQ(health->curHealth, 30);
}

TEST_F(HazardsTest, HealthPackHealsTwoEveryHalfSecondOnceArmourIsGone) {
    playerHas(30, 0);
    playerAt({0, 0, 1});
    auto& pack = makeWith<HealthPack>("HealthPack");
    frames(1);
    EXPECT_EQ(pack.target.get(), player);
    EXPECT_EQ(health->curHealth, 32);
    // One frame is half the pack's cool-down, so nothing is added until the frame after it.
    frames(1);
    EXPECT_EQ(health->curHealth, 32);
    frames(1);
    EXPECT_EQ(health->curHealth, 34);
    health->armor = 5;
    // Four frames are 1 s, time for two heals, and yet neither comes while armour is above 0.
    frames(4);
    EXPECT_EQ(health->curHealth, 34) << "armour blocks heals";
}

TEST_F(HazardsTest, FireHurtsThePlayerByThirtyWhateverEntersIt) {
    playerHas(50, 30);
    SceneObject& fire = make("Fire");
    auto& hazard = add<DamagePlayer>(fire);
    add<BoxCollider>(fire).isTrigger = true;
    SceneObject& walker = make("Zombie");
    walker.setTag("Ghoul");
    auto& walkerCollider = add<SphereCollider>(walker);
    frames(1);
    EXPECT_EQ(hazard.target.get(), playerController);

    // The collider belongs to a zombie, but the player pays: the fire does not ask who came in.
    host().deliverTriggerEnter(fire, walkerCollider);
    EXPECT_EQ(health->armor, 0) << "armour 30 takes the first fire whole";
    EXPECT_EQ(health->curHealth, 50);
    EXPECT_EQ(infosSaying("ouchfire"), 1);
    frames(1);  // the armour break counted
    host().deliverTriggerEnter(fire, *playerCollider);
    EXPECT_EQ(health->curHealth, 20);
    host().deliverTriggerStay(fire, *playerCollider);
    host().deliverTriggerExit(fire, *playerCollider);
    EXPECT_EQ(health->curHealth, 20) << "only an entry hurts";

    hazard.setEnabled(false);
    host().deliverTriggerEnter(fire, *playerCollider);
    EXPECT_EQ(health->curHealth, 20) << "a fire switched off";
    // Two entries were logged while the fire was on. The one after it was switched off adds no
    // third line.
    EXPECT_EQ(infosSaying("ouchfire"), 2);
}

TEST_F(HazardsTest, ZombieRemoversHideTheirZombieEveryTwoSecondsWhileItIsNearAndInFront) {
    // AttackEnemy measures to the "Enemy" and hides a "Ghoul"; DamageEnemy measures to the "Ghoul"
    // and hides its DestroyEnemy.
    SceneObject& enemy = make("Target");
    // The Enemy is found by its tag, as its name is \"Target\". The Ghouls below carry no such tag
    // and are found by name.
    enemy.setTag("Enemy");
    enemy.transform().setPosition({0, 0, 2.9f});
    SceneObject& firstGhoul = make("Ghoul");
    firstGhoul.transform().setPosition({0, 0, 2.4f});
    SceneObject& secondGhoul = make("Ghoul");
    SceneObject& doomed = make("Doomed");
    auto& remover = makeWith<AttackEnemy>("Remover");
    auto& damager = makeWith<DamageEnemy>("Damager");
    damager.DestroyEnemy = &doomed;
    frames(1);
    EXPECT_EQ(remover.target.get(), &enemy);
    EXPECT_EQ(damager.target.get(), &firstGhoul);
    EXPECT_FALSE(firstGhoul.activeSelf());
    // One try hides one Ghoul, not all that share the name.
    EXPECT_TRUE(secondGhoul.activeSelf());
    EXPECT_FALSE(doomed.activeSelf());

    // Together with the single frame after it this makes eight frames, the 2 s between tries.
    frames(7);
    EXPECT_TRUE(secondGhoul.activeSelf()) << "1.75 s";
    frames(1);
    EXPECT_FALSE(secondGhoul.activeSelf()) << "the next \"Ghoul\", looked up at the try";

    SceneObject& third = make("Ghoul");
    // Moved from 2.9 to exactly 3, which no longer counts as near. The eight frames that follow
    // hold a full cool-down, so a try falls due and must fail.
    enemy.transform().setPosition({0, 0, 3});
    frames(8);
    EXPECT_TRUE(third.activeSelf()) << "the Enemy at exactly 3 m";
}

// Puts the add-on on the same object as a BasicAmmoRigidBody, because a pinning hit also sets that
// component's forward force to 0. The zombies are made in the tests, and a hit is a trigger entry
// delivered to the shot's object.
class DamageEnemyOnCollideTest : public AttackFixture {
protected:
    DamageEnemyOnCollideTest() {
        SceneObject& shot = make("Rocket");
        ammo = &add<BasicAmmoRigidBody>(shot);
        addOn = &add<DamageEnemyOnCollide>(shot);
        addOn->Damage = 50;
    }
    BasicAmmoRigidBody* ammo = nullptr;
    DamageEnemyOnCollide* addOn = nullptr;
};

TEST_F(DamageEnemyOnCollideTest, TakesItsDamageOffAZombieAndPinsOneItKills) {
    // Health drops by the damage of 50 but not below 0, so 10 ends at 0 and not at -40. Pinning
    // compares the health before the hit with the damage: 10 is below 50, while 50 is not.
    const struct {
        float health;
        float left;
        bool pinned;
        const char* why;
    } cases[] = {
        {60, 10, false, "survives"},
        {50, 0, false, "equal damage and health: killed, but 50 is not below 50"},
        {10, 0, true, "killed, and pinned where it stood"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        // Without a kind flag the zombie keeps the health set here through its first frame.
        SceneObject& z = zombie(kNoKind);
        damage->_health = c.health;
        auto& capsule = add<CapsuleCollider>(z);
        frames(1);
        // Given a value again for each row, so that a 0 afterwards comes from this hit.
        ammo->_forwardForce = 1000;
        host().deliverTriggerEnter(addOn->object(), capsule);
        EXPECT_EQ(damage->Health(), c.left);
        EXPECT_EQ(z.tag(), c.left == 0 ? "Dead Ghoul" : "Ghoul") << "the death reaction runs";
        EXPECT_FALSE(damage->AnimationPlaying) << "no hurt reaction";
        EXPECT_EQ(body->constraints == kFreezeAll, c.pinned);
        EXPECT_EQ(body->useGravity, c.left > 0) << "a death switches gravity off as well";
        EXPECT_EQ(ammo->_forwardForce, c.pinned ? 0 : 1000);
        host().destroyImmediate(&z);
    }
}

TEST_F(DamageEnemyOnCollideTest, TouchesOnlyLiveZombies) {
    SceneObject& z = zombie(kNoKind);
    // The tag decides. The same collider is refused as \"Untagged\" and as \"Dead Ghoul\", and as
    // \"Ghoul\" it loses 4 of its 10.
    z.setTag("Untagged");
    auto& capsule = add<CapsuleCollider>(z);
    frames(1);
    host().deliverTriggerEnter(addOn->object(), capsule);
    EXPECT_EQ(damage->Health(), 10);
    z.setTag("Dead Ghoul");
    host().deliverTriggerEnter(addOn->object(), capsule);
    EXPECT_EQ(damage->Health(), 10);
    z.setTag("Ghoul");
    addOn->Tesla = true;
    addOn->Damage = 4;
    host().deliverTriggerEnter(addOn->object(), capsule);
    EXPECT_EQ(damage->Health(), 6) << "a tesla shot hurts the same";
}

}  // namespace
}  // namespace gm::test
