// The trigger-volume members with real physics, wired as a zombie template and the level would wire
// them: the player's character controller walking into a zombie's strike volume and into a fire.

#include <gtest/gtest.h>

#include <memory>

#include "enemies/AttackFixture.h"
#include "enemies/DamagePlayer.h"
#include "enemies/NewAttackScript.h"
#include "host/physics/BoxCollider.h"
#include "host/physics/CharacterController.h"
#include "host/physics/PhysicsWorld.h"

namespace gm::test {
namespace {

class AttackVolumesTest : public AttackFixture {
protected:
    AttackVolumesTest() {
        physics_ = std::make_unique<PhysicsWorld>(host());
        playerCollider->setEnabled(false);  // the controller's capsule is the player's collider here
        controller = &add<CharacterController>(*player);
        controller->radius = 0.4f;
        controller->height = 1.8f;
        controller->centre = {0, 0.9f, 0};
        playerHas(50, 0);
    }
    ~AttackVolumesTest() override { physics_.reset(); }

    // Walks the player along +z or -z by `metres`, a frame at a time at 2 m/s.
    void walk(float metres) {
        const float stepLength = 2 * static_cast<float>(frameLength());
        for (float done = 0; done < std::abs(metres); done += stepLength) {
            controller->move({0, 0, metres > 0 ? stepLength : -stepLength});
            frames(1);
        }
    }

    CharacterController* controller = nullptr;

private:
    std::unique_ptr<PhysicsWorld> physics_;
};

TEST_F(AttackVolumesTest, AZombieStrikesThePlayerWhoWalksIntoItsVolume) {
    SceneObject& z = zombie();
    add<CapsuleCollider>(z).centre = {0, 1, 0};
    auto& volume = add<BoxCollider>(z);  // 1.5 m deep in front of the zombie
    volume.isTrigger = true;
    volume.size = {1.5f, 2, 1.5f};
    volume.centre = {0, 1, 0.75f};
    auto& script = attacker<NewAttackScript>(z);
    script.coolDown = 1;
    playerAt({0, 0, -4});  // behind the zombie: it would not face the player
    frames(1);
    EXPECT_EQ(controller->object().tag(), "Player");

    playerAt({0, 0, 5});
    frames(2);
    walk(-3.6f);  // to 1.4 m in front, inside the volume
    EXPECT_TRUE(script.inrange);
    step(1.1);
    EXPECT_EQ(health->curHealth, 40);
    walk(3);
    frames(2);
    EXPECT_FALSE(script.inrange) << "left the volume";
    EXPECT_EQ(body->constraints, kFreezeRotation);
}

TEST_F(AttackVolumesTest, WalkingIntoFireHurtsOncePerEntry) {
    SceneObject& fire = make("Fire");
    fire.transform().setPosition({0, 0, 3});
    add<DamagePlayer>(fire);
    auto& flames = add<BoxCollider>(fire);
    flames.isTrigger = true;
    flames.size = {2, 1, 1};
    flames.centre = {0, 0.5f, 0};
    playerAt({0, 0, 0});
    frames(1);
    walk(3);
    EXPECT_EQ(health->curHealth, 20);
    walk(3);
    EXPECT_EQ(health->curHealth, 20) << "standing in it and walking through hurts no more";
    walk(-3);
    EXPECT_EQ(health->curHealth, 0) << "a second entry";
}

}  // namespace
}  // namespace gm::test
