#pragma once
// A physics host for projectile tests: hit-effect templates whose copies can be counted, zombies
// and surfaces that write down every delivery of damage, and collisions made to order.

#include <string>
#include <string_view>
#include <vector>

#include "host/level/LevelLibrary.h"
#include "host/physics/PhysicsFixture.h"
#include "weapons/base/UltraRealDamageBase.h"

namespace gm::test {

// A damage receiver that keeps every delivery, in order.
class DamageRecorder : public UltraReal::WeaponSystem::UltraRealDamageBase {
    GM_COMPONENT(DamageRecorder)
public:
    std::vector<float> damages;
    int deaths = 0;

    void OnDamaged(float damage) override { damages.push_back(damage); }
    void OnDeath() override { ++deaths; }
};

class ProjectileFixture : public PhysicsFixture {
protected:
    ProjectileFixture() : library_("unused-assets") {}

    // A template of one empty object of that name: each copy stands for one hit effect.
    TemplateRef effect(const std::string& name);
    // Live objects of that name.
    std::vector<SceneObject*> named(std::string_view name);
    int count(std::string_view name) { return static_cast<int>(named(name).size()); }

    // A static box that receives damage, with its front face towards the origin.
    DamageRecorder& target(std::string name, std::string tag, glm::vec3 position, float health = 5,
                           glm::vec3 size = {1, 2, 1});
    // Delivers a collision begin to `projectile` from `other`, as physics does after a step.
    void collide(SceneObject& projectile, Collider& other, std::vector<ContactPoint> contacts);

    LevelLibrary library_;
};

}  // namespace gm::test
