#pragma once
// The pointer as a two-axis stick: Axis is the pointer's place on the screen, from (-1, -1) at the
// bottom-left corner to (1, 1) at the top-right, (0, 0) at the centre. Nothing in the game reads it
// yet; it is there for controls that want the pointer as a stick.
//
// Camera: at start it keeps the one set in level data, else takes the one on its own object, else the
// main camera; with none at all it writes one error line and goes on. Each frame the pointer is
// mapped through the main camera (the screen the pointer moves on), through that camera while there
// is no main camera, and not at all (Axis stays) without either.

#include <glm/vec2.hpp>

#include "host/core/Handle.h"
#include "weapons/base/UltraRealBehaviorBase.h"

namespace gm {
class Camera;
}

class MouseJoystick : public UltraReal::Utilities::UltraRealBehaviorBase {
    GM_COMPONENT(MouseJoystick)
public:
    static constexpr const char* kNoCameraError = "MouseJoystick need a Camera reference";

    glm::vec2 _axis{0};
    gm::Ref<gm::Camera> _inputCamera;
    float _inputDistanceFromCamera = 2;  // metres in front of the camera the pointer is taken at

    glm::vec2 Axis() const { return _axis; }

    void OnStart() override;
    void OnUpdate() override;
};
