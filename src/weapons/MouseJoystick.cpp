/*
 * Settles on a fallback camera at start, then on each update turns the pointer's screen position
 * into viewport coordinates and stores them as a stick value in _axis.
 */
#include "weapons/MouseJoystick.h"

#include <glm/common.hpp>
#include <glm/vec3.hpp>

#include "host/core/Host.h"
#include "host/input/Input.h"
#include "host/render/Camera.h"

void MouseJoystick::OnStart() {
    UltraRealBehaviorBase::OnStart();
    if (!_inputCamera) _inputCamera = object().getComponent<gm::Camera>();
    // Each step runs only if the one before left the reference empty, so the error means all three
    // sources failed.
    if (!_inputCamera) _inputCamera = gm::Camera::main(host());
    if (!_inputCamera) host().log().error(kNoCameraError);
}

void MouseJoystick::OnUpdate() {
    UltraRealBehaviorBase::OnUpdate();
    const gm::Input* input = gm::Input::current();
    // The pointer is on the main camera's screen; a camera of its own stands in when there is none.
    const gm::Camera* camera = gm::Camera::main(host());
    if (!camera) camera = _inputCamera.get();
    if (!input || !camera) return;
    const glm::vec2 pointer = input->pointerPosition();
    const glm::vec3 viewport =
        camera->screenToViewportPoint(glm::vec3(pointer.x, pointer.y, _inputDistanceFromCamera));
    // Viewport 0..1 is stretched to -1..1: (0.75, 0.25) gives (0.5, -0.5). A pointer outside the
    // view, say at 1.2, would give 1.4 and is clamped to 1.
    _axis = glm::clamp(2.0f * glm::vec2(viewport.x, viewport.y) - 1.0f, -1.0f, 1.0f);
}

GM_REGISTER(MouseJoystick, "MouseJoystick", UltraReal::Utilities::UltraRealBehaviorBase) {
    t.field<&MouseJoystick::_axis>("_axis");
    t.field<&MouseJoystick::_inputCamera>("_inputCamera");
    t.field<&MouseJoystick::_inputDistanceFromCamera>("_inputDistanceFromCamera");
}
