/*
 * Turns a trigger entry into a health loss on the zombie's BasicDamage, with the preparations for
 * a kill made before the health is written.
 */
#include "enemies/DamageEnemyOnCollide.h"

#include "core/Messages.h"
#include "host/physics/Collider.h"
#include "host/physics/RigidBody.h"
#include "weapons/BasicAmmoRigidBody.h"
#include "weapons/BasicDamage.h"

GM_REGISTER(DamageEnemyOnCollide, "DamageEnemyOnCollide", gm::Component) {
    t.field<&DamageEnemyOnCollide::Damage>("Damage");
    t.field<&DamageEnemyOnCollide::Tesla>("Tesla");
}

void DamageEnemyOnCollide::onTriggerEnter(gm::Collider& other) {
    const gm::SceneObject& hit = other.object();
    if (!hit.compareTag(tag::Ghoul)) return;
    // The zombie's receiver sits on the collider's object, or above it for a collider on a limb.
    BasicDamage* zombie = hit.getComponentInParent<BasicDamage>(/*includeInactive=*/true);
    if (!zombie) return;
    // A negative Damage would otherwise raise the health in the subtraction below.
    const float damage = Damage > 0 ? Damage : 0;
    // With a Damage of 50, a health of 40 is pinned first, while a health of exactly 50 drops to 0
    // unpinned.
    if (zombie->Health() < damage) {
        if (gm::RigidBody* body = zombie->CachedRigidbody()) {
            body->constraints = gm::kFreezeAll;
            body->useGravity = false;
        }
        if (auto* shot = object().getComponentInParent<BasicAmmoRigidBody>(true)) shot->_forwardForce = 0;
    }
    zombie->setHealth(zombie->Health() - damage);
}
