/*
 * Finds the zombie through its damage receiver on the first question, then answers from the kept
 * handles.
 */
#include "enemies/ai/ZombieLife.h"

#include "core/Messages.h"
#include "host/core/SceneObject.h"
#include "weapons/base/UltraRealDamageBase.h"

using UltraReal::WeaponSystem::UltraRealDamageBase;

void ZombieLife::bind(const gm::SceneObject& piece) {
    // Set even when no receiver turns up, so the search is not repeated and a receiver attached
    // later goes unnoticed.
    bound_ = true;
    UltraRealDamageBase* receiver = piece.getComponentInParent<UltraRealDamageBase>(/*includeInactive=*/true);
    receiver_ = receiver;
    zombie_ = receiver ? &receiver->object() : const_cast<gm::SceneObject*>(&piece);
}

gm::SceneObject* ZombieLife::zombie(const gm::SceneObject& piece) {
    if (!bound_) bind(piece);
    return zombie_.get();
}

bool ZombieLife::dead(const gm::SceneObject& piece) {
    const gm::SceneObject* body = zombie(piece);
    if (!body || body->compareTag(tag::DeadGhoul)) return true;
    const UltraRealDamageBase* receiver = receiver_.get();
    // Without a receiver the tag alone has decided.
    return receiver && receiver->Health() <= 0;
}
