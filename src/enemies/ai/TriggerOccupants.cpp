/*
 * Keeps a duplicate-free list of collider handles, searched linearly on entry and exit.
 */
#include "enemies/ai/TriggerOccupants.h"

#include <algorithm>

#include "host/physics/Collider.h"

bool TriggerOccupants::enter(gm::Collider& collider) {
    const gm::Ref<gm::Collider> ref(&collider);
    if (std::find(inside_.begin(), inside_.end(), ref) != inside_.end()) return false;
    inside_.push_back(ref);
    return true;
}

bool TriggerOccupants::leave(gm::Collider& collider) {
    const auto it = std::find(inside_.begin(), inside_.end(), gm::Ref<gm::Collider>(&collider));
    if (it == inside_.end()) return false;
    inside_.erase(it);
    return true;
}

bool TriggerOccupants::empty() {
    // A handle tests false once its collider is gone; unpurged, it would keep the volume occupied
    // without ever leaving.
    std::erase_if(inside_, [](const gm::Ref<gm::Collider>& c) { return !c; });
    return inside_.empty();
}
