/*
 * Launches the shot once at start, then turns each collision into hits through SpawnHit and
 * afterwards clears the level of rockets.
 */
#include "weapons/BasicAmmoRigidBody.h"

#include <glm/gtx/quaternion.hpp>

#include "core/Messages.h"
#include "host/core/Host.h"
#include "host/physics/Collider.h"
#include "host/physics/Collision.h"
#include "host/physics/RigidBody.h"
#include "weapons/Launch.h"

GM_REGISTER(BasicAmmoRigidBody, "BasicAmmoRigidBody", UltraReal::WeaponSystem::UltraRealAmmoBase) {
    t.field<&BasicAmmoRigidBody::Disable>("Disable");
    t.field<&BasicAmmoRigidBody::rockets>("rockets");
    t.field<&BasicAmmoRigidBody::_forwardForce>("_forwardForce");
    t.method<&BasicAmmoRigidBody::DisableRigidAmmo>("DisableRigidAmmo");
}

void BasicAmmoRigidBody::OnStart() {
    UltraRealAmmoBase::OnStart();
    game::launchAlongForward(*this, _forwardForce);
}

void BasicAmmoRigidBody::OnImpact(const gm::Collision& collision) {
    UltraRealAmmoBase::OnImpact(collision);
    if (_hitTemplate && collision.collider) {
        for (const gm::ContactPoint& contact : collision.contacts) {
            // Tested before each contact, so a flag set partway through also stops the remaining
            // hits. The rocket removal below runs regardless.
            if (Disable) break;
            // The rotation takes +Z onto the contact normal, so the effect faces away from the
            // surface.
            SpawnHit(*collision.collider, contact.point, glm::rotation(glm::vec3(0, 0, 1), contact.normal));
        }
    }
    rockets.clear();
    for (gm::SceneObject* rocket : host().findAllWithTag(tag::rocket)) {
        rockets.emplace_back(rocket);
        host().destroy(rocket);
    }
}

void BasicAmmoRigidBody::DisableRigidAmmo() {
    // Nothing in this class sets it back, so it holds for the rest of the shot.
    Disable = true;
}
