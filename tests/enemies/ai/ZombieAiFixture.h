#pragma once
// A host with physics (and, on demand, a navigation mesh), a player built as the player template
// builds it, and zombies with their AI pieces on the children the level puts them on.

#include <glm/trigonometric.hpp>
#include <memory>

#include "enemies/ai/Player.h"
#include "fixtures/HostFixture.h"
#include "host/ai/Targets.h"
#include "host/nav/NavMesh.h"
#include "host/physics/BoxCollider.h"
#include "host/physics/CapsuleCollider.h"
#include "host/physics/CharacterController.h"
#include "host/physics/PhysicsWorld.h"
#include "host/physics/RigidBody.h"
#include "host/physics/SphereCollider.h"
#include "player/Health.h"
#include "weapons/base/UltraRealDamageBase.h"

namespace gm::test {

class ZombieAiFixture : public HostFixture {
protected:
    static constexpr int kSensorLayer = PhysicsWorld::kIgnoreRaycastLayer;
    static constexpr int kZombieLayer = 8;                    // "Map", as the zombie templates have it
    static constexpr float kEyeHeight = 0.9f;                 // level with the middle of the player
    static constexpr std::int32_t kUprightConstraints = 112;  // the templates' rotation freeze

    ZombieAiFixture() : physics_(std::make_unique<PhysicsWorld>(host())) {
        // As the level keeps them apart: zombies' bodies never meet the sensor volumes.
        physics_->setLayerCollision(kSensorLayer, kZombieLayer, false);
    }
    ~ZombieAiFixture() override {
        nav_.reset();
        physics_.reset();
        ai::Targets::setPlayer(nullptr);
    }

    PhysicsWorld& physics() { return *physics_; }
    NavMesh& nav() {
        if (!nav_) nav_ = std::make_unique<NavMesh>(host());
        return *nav_;
    }

    // The player: capsule and trigger sphere of the template, a Health whose blows reach health at
    // once (no armour, the break counter past it), and the marker the zombies' AI aims at.
    SceneObject& player(glm::vec3 at) {
        SceneObject& p = make("Player");
        p.setTag("Player");
        p.transform().setPosition(at);
        auto& capsule = add<CharacterController>(p);
        capsule.radius = 0.4f;
        capsule.height = 1.8f;
        capsule.centre = {0, 0.9f, 0};
        auto& sphere = add<SphereCollider>(p);
        sphere.isTrigger = true;
        sphere.radius = 1.1f;
        sphere.centre = {0, 0.9f, 0};
        auto& health = add<Health>(p);
        health.armor = 0;
        health.armorbroke = 3;
        add<Player>(p);
        playerHealth_ = &health;
        return p;
    }
    Health& playerHealth() { return *playerHealth_; }

    // A zombie standing at `at`, turned `yawDegrees` from +z: capsule, kinematic upright body and a
    // damage receiver with 10 health.
    SceneObject& zombie(glm::vec3 at, float yawDegrees = 0) {
        SceneObject& z = make("Zombie");
        z.setTag("Ghoul");
        z.setLayer(kZombieLayer);
        z.transform().setPosition(at);
        z.transform().setEulerAngles({0, yawDegrees, 0});
        auto& capsule = add<CapsuleCollider>(z);
        capsule.radius = 0.35f;
        capsule.height = 1.9f;
        capsule.centre = {0, 0.95f, 0};
        auto& body = add<RigidBody>(z);
        body.isKinematic = true;
        body.useGravity = false;
        body.constraints = kUprightConstraints;
        add<UltraReal::WeaponSystem::UltraRealDamageBase>(z)._health = 10;
        return z;
    }
    // A child of the zombie at eye height carrying a trigger sphere of `radius` metres and a T.
    template <class T>
    T& onEyes(SceneObject& zombie, float radius, const char* name = "Eyes") {
        SceneObject& eyes = make(name, &zombie);
        eyes.setLayer(kSensorLayer);
        eyes.transform().setLocalPosition({0, kEyeHeight, 0});
        auto& sphere = add<SphereCollider>(eyes);
        sphere.isTrigger = true;
        sphere.radius = radius;
        return add<T>(eyes);
    }
    SceneObject& wall(glm::vec3 centre, glm::vec3 size) {
        SceneObject& w = make("Wall");
        w.transform().setPosition(centre);
        add<BoxCollider>(w).size = size;
        return w;
    }
    // Where something stands `metres` away from the origin, `degrees` off +z towards +x.
    static glm::vec3 around(float degrees, float metres) {
        return metres * glm::vec3(std::sin(glm::radians(degrees)), 0, std::cos(glm::radians(degrees)));
    }

private:
    std::unique_ptr<PhysicsWorld> physics_;
    std::unique_ptr<NavMesh> nav_;
    Health* playerHealth_ = nullptr;
};

}  // namespace gm::test
