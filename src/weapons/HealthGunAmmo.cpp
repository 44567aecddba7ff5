/*
 * Picks its target when it starts and settles everything at impact: base handling first, then hit
 * effects and healing if the conditions hold, then its own removal.
 */
#include "weapons/HealthGunAmmo.h"

#include <glm/gtx/quaternion.hpp>

#include "core/Messages.h"
#include "host/core/Host.h"
#include "host/physics/Collider.h"
#include "host/physics/Collision.h"
#include "player/Health.h"

GM_REGISTER(HealthGunAmmo, "HealthGunAmmo", UltraReal::WeaponSystem::UltraRealAmmoBase) {
    t.field<&HealthGunAmmo::target>("target");
}

void HealthGunAmmo::onStart() {
    target = host().findWithTag(tag::Enemy);
}

void HealthGunAmmo::OnImpact(const gm::Collision& collision) {
    UltraRealAmmoBase::OnImpact(collision);
    // The tag is read again because it may have changed since the start.
    const bool targetStillEnemy = target && target->compareTag(tag::Enemy);
    if (_hitTemplate && collision.collider && targetStillEnemy && host().findWithTag(tag::Ghoul)) {
        for (const gm::ContactPoint& contact : collision.contacts) {
            // Turns the effect so its +z axis points along the surface normal. Three contacts
            // spawn three hits and add 1 health three times.
            SpawnHit(*collision.collider, contact.point, glm::rotation(glm::vec3(0, 0, 1), contact.normal));
            // The player's health sits on the "PlayerController" object or on the player above it.
            if (Health* health = Health::of(host().find("PlayerController"))) health->AddjustCurrentHealth(1);
        }
    }
    host().destroy(&object());
}
