/*
 * Pushes the shot once at its start, then turns an impact into hits and removes the shot.
 */
#include "weapons/Shrink.h"

#include <glm/gtx/quaternion.hpp>

#include "core/Messages.h"
#include "host/core/Host.h"
#include "host/physics/Collider.h"
#include "host/physics/Collision.h"
#include "host/physics/RigidBody.h"
#include "weapons/Launch.h"

GM_REGISTER(Shrink, "Shrink", UltraReal::WeaponSystem::UltraRealAmmoBase) {
    t.field<&Shrink::_forwardForce>("_forwardForce");
}

void Shrink::OnStart() {
    UltraRealAmmoBase::OnStart();
    game::launchAlongForward(*this, _forwardForce);
}

void Shrink::OnImpact(const gm::Collision& collision) {
    UltraRealAmmoBase::OnImpact(collision);
    // SpawnHit takes the collider by reference, so it must exist before the loop.
    if (_hitTemplate && collision.collider && collision.object().compareTag(tag::Ghoul)) {
        // Each contact is a full hit: three contact points send _damageAmount three times. The
        // rotation turns the effect's +z onto the surface normal.
        for (const gm::ContactPoint& contact : collision.contacts)
            SpawnHit(*collision.collider, contact.point, glm::rotation(glm::vec3(0, 0, 1), contact.normal));
    }
    // Outside the test, so the shot ends on whatever it strikes.
    host().destroy(&object());
}
