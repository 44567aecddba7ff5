#pragma once
// Gun sway: the gun lags behind the look input. Each frame the look axes ("Mouse X", "Mouse Y") push a
// target away from the gun's rest position (defaultPosition, local metres) by axis × frame time ×
// moveAmount, and the gun's local position eases towards it by the factor moveSpeed × frame time
// (capped at 1: a long frame lands on the target, never past it). At rest the gun settles back.
//
// Also the reload hint on screen, in the GUI pass while in play (not over the menus): "Press 'R' to
// reload" at (10, 10), 150 × 30 pixels from the top-left corner.
//
// `gun` should be a pivot of its own beneath the gun (the fire animations and the rest pose of the
// weapon controls move other objects).

#include <glm/vec3.hpp>

#include "host/core/Handle.h"
#include "host/core/Register.h"

class swayc : public gm::Component {
    GM_COMPONENT(swayc)
public:
    static constexpr const char* kReloadHint = "Press 'R' to reload";

    float moveAmount = 1;  // metres of sway per unit of look input per second
    float moveSpeed = 2;   // easing rate, per second
    gm::ObjectRef gun;
    glm::vec3 defaultPosition{0};  // the gun's local rest position, metres
    glm::vec3 newGunPosition{0};   // this frame's target
    float moveOnX = 0;
    float moveOnY = 0;

protected:
    void onUpdate() override;
    void onGui() override;
};
