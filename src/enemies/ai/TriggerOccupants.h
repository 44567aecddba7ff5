#pragma once
// The colliders of interest inside a trigger volume right now, so that a volume reacts to the last
// one leaving rather than to each departure. The player alone brings two colliders (its capsule and
// its own trigger sphere), and whether a departure counts is decided at its entry: a tag changed in
// between cannot unbalance the count. Colliders that stop counting (disabled, destroyed) report their
// exit first, so the list never keeps a gone one for long; one that is already gone is dropped.

#include <vector>

#include "host/core/Handle.h"

namespace gm {
class Collider;
}

class TriggerOccupants {
public:
    TriggerOccupants() { inside_.reserve(4); }  // no allocation in play for the usual one or two

    // False when it was inside already.
    bool enter(gm::Collider& collider);
    // False when it was not one of those inside.
    bool leave(gm::Collider& collider);
    bool empty();

private:
    std::vector<gm::Ref<gm::Collider>> inside_;
};
