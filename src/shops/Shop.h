#pragma once
// What the shops share: whom their trigger volumes react to, and the score keeper they charge.

#include "core/Messages.h"
#include "core/Score.h"
#include "host/core/SceneObject.h"
#include "host/physics/Collider.h"

namespace game {

// The collider tagged "Player" that is the player's body (its character controller). The sensor
// sphere round the player carries the same tag, but it is a trigger itself: counting it too would
// hide a shop's controls when the body steps out while the sphere still reaches in, and show them
// again a step later.
inline bool isPlayerBody(const gm::Collider& other) {
    return !other.isTrigger && other.object().compareTag(tag::Player);
}

// The score keeper on a shop's CoinsInt or ScoreInt; nullptr when the level left it unset or wrong.
inline HighScore::Score* keeperOn(const gm::ObjectRef& object) {
    return object ? object->getComponent<HighScore::Score>() : nullptr;
}

}  // namespace game
