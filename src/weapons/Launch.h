#pragma once
// Physical shots (rockets, pizzas, plasma orbs) leave the muzzle with one push along their own
// forward; a shot whose template brings no rigid body gets one first.

#include "host/core/SceneObject.h"
#include "host/physics/RigidBody.h"
#include "weapons/base/UltraRealBehaviorBase.h"

namespace game {

// forwardForce: newtons over the next fixed step, along the shot's own +z.
inline void launchAlongForward(UltraReal::Utilities::UltraRealBehaviorBase& shot, float forwardForce) {
    gm::RigidBody* body = shot.CachedRigidbody();
    if (!body) {
        body = shot.object().addComponent<gm::RigidBody>();
        shot.setCachedRigidbody(body);
    }
    body->addRelativeForce({0, 0, forwardForce});
}

}  // namespace game
