#pragma once
// A minimal look-and-move controller: every frame "Mouse X" turns it about the vertical axis and
// "Mouse Y" pitches the main camera (degrees per axis unit, times the sensitivities), then
// "Horizontal"/"Vertical" move it along its own right and forward at `speed` units/s.

#include <glm/vec3.hpp>

#include "host/core/Register.h"

class SimpleFPSController : public gm::Component {
    GM_COMPONENT(SimpleFPSController)
public:
    float speed = 5;  // units/s
    float mouseXSensitivity = 2;
    float mouseYSensitivity = 2;

    // Faces along `direction` (x, y, z) with world up kept as up, and levels the main camera to look
    // straight ahead. Named calls carry one argument, so level data passes the three as one vector.
    void SetForward(glm::vec3 direction);

protected:
    void onUpdate() override;
};
