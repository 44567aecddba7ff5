#pragma once
// Who the shops' trigger volumes react to: the collider tagged "Player" that is the player's body
// (its character controller). The sensor sphere round the player carries the same tag, but it is a
// trigger itself: counting it too would hide a shop's controls when the body steps out while the
// sphere still reaches in, and show them again a step later.

#include "core/Messages.h"
#include "host/physics/Collider.h"

namespace game {

inline bool isPlayerBody(const gm::Collider& other) {
    return !other.isTrigger && other.object().compareTag(tag::Player);
}

}  // namespace game
