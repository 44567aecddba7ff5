/*
 * Stills an object's physics in a single pass at start. Nothing here keeps the earlier values, so
 * the change cannot be undone from this component.
 */
#include "ambience/FreezeRotation.h"

#include "host/physics/CapsuleCollider.h"
#include "host/physics/RigidBody.h"

GM_REGISTER(FreezeRotation, "FreezeRotation", gm::Component) {}

void FreezeRotation::onStart() {
    if (auto* body = object().getComponent<gm::RigidBody>()) {
        body->isKinematic = true;
        body->constraints |= gm::kFreezeRotation;  // position constraints stay as they were
        body->useGravity = false;
    }
    if (auto* capsule = object().getComponent<gm::CapsuleCollider>()) capsule->setEnabled(false);
}
