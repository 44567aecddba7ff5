#pragma once
// The burning reach of a flare: a trigger volume on the flare's own object. The first zombie (tag
// "Ghoul") to come into it burns: 10 health straight off its health (no hurt sound, no stagger; the
// death handling at 0), the hit object is shown, the flare's children are left where they are, the
// trigger goes out and the flare is removed 3 s later. Anything else that comes in is ignored.

#include "host/core/Handle.h"
#include "host/core/Register.h"

namespace gm {
class Collider;
}

class flareround : public gm::Component {
    GM_COMPONENT(flareround)
public:
    static constexpr float kBurnDamage = 10;      // health points per burn
    static constexpr double kRemoveAfterHit = 3;  // seconds from the burn to the flare's removal

    gm::ObjectRef flaregun;  // shown at the burn (a burst of fire); usually a child of the flare

protected:
    void onTriggerEnter(gm::Collider& other) override;
};
