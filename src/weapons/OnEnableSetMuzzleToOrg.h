#pragma once
// Puts a gun's muzzle back at the hip each time the gun is shown again, so a gun put away while
// aiming does not fire from its sight line when it comes back.

#include "host/core/Register.h"

class OnEnableSetMuzzleToOrg : public gm::Component {
    GM_COMPONENT(OnEnableSetMuzzleToOrg)
protected:
    void onEnable() override;
};
