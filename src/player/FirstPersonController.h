#pragma once
// The player's body and view: a character controller moved by "Horizontal"/"Vertical", a look
// rotator turned by "Mouse X"/"Mouse Y", jumping, head bob and footsteps, a stamina limit on running,
// scripted turns, the two aim modes of the weapon controls and the player settings sliders.

#include "host/core/Register.h"

class FirstPersonController : public gm::Component {
    GM_COMPONENT(FirstPersonController)
public:
    // True while the player moves faster than 5 units per second; cleared below 1. One flag for
    // the whole program run (the weapon controls read it).
    static inline bool isrunning = false;

    bool AimingDownSights = false;

    // The aim modes, called by the weapon controls on the registry Player's controller.
    void AimDownSights();
    void AimDownIronSights();
};
