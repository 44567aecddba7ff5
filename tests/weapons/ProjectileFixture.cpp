/*
 * Builds the effects and targets of projectile tests, finds live objects by name so hits can be
 * counted, and delivers ready-made collisions.
 */
#include "weapons/ProjectileFixture.h"

namespace gm::test {

GM_REGISTER(DamageRecorder, "Test.DamageRecorder", UltraReal::WeaponSystem::UltraRealDamageBase) {}

TemplateRef ProjectileFixture::effect(const std::string& name) {
    std::string error;
    TemplateRef t =
        library_.parseTemplate(R"({"object": {"name": ")" + name + R"("}})", name + ".json", &error);
    EXPECT_TRUE(t) << error;
    return t;
}

std::vector<SceneObject*> ProjectileFixture::named(std::string_view name) {
    std::vector<SceneObject*> out;
    // Scene order lets a test pair the effects with the contacts that made them, first with first.
    for (SceneObject* o : host().objectsInSceneOrder())
        if (o->name() == name) out.push_back(o);
    return out;
}

DamageRecorder& ProjectileFixture::target(std::string name, std::string tag, glm::vec3 position, float health,
                                          glm::vec3 size) {
    SceneObject& o = box(std::move(name), position, size);
    o.setTag(std::move(tag));
    auto& r = add<DamageRecorder>(o);
    r._health = health;
    return r;
}

void ProjectileFixture::collide(SceneObject& projectile, Collider& other,
                                std::vector<ContactPoint> contacts) {
    Collision c;
    c.collider = &other;
    c.contacts = std::move(contacts);
    // Only the projectile is told of the collision; the other object hears nothing, and no physics
    // step is run.
    host().deliverCollisionEnter(projectile, c);
}

}  // namespace gm::test
