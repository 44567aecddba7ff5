/*
 * Turns, pitches and moves by writing transforms directly, with no rigid body involved. The turn
 * comes first, so each frame's movement follows the new facing. SetForward replaces facing and
 * pitch together, and later updates turn on from there.
 */
#include "player/SimpleFPSController.h"

#include "host/core/Host.h"
#include "host/input/Input.h"
#include "host/render/Camera.h"

void SimpleFPSController::onUpdate() {
    const gm::Input* input = gm::Input::current();
    if (!input) return;
    transform().rotate(glm::vec3(0, input->getAxis("Mouse X") * mouseXSensitivity, 0),
                       gm::Transform::Space::Self);
    // With no main camera, turning and moving still work.
    if (gm::Camera* camera = gm::Camera::main(host()))
        camera->transform().rotate(glm::vec3(-input->getAxis("Mouse Y") * mouseYSensitivity, 0, 0),
                                   gm::Transform::Space::Self);
    const float h = input->getAxis("Horizontal");
    const float v = input->getAxis("Vertical");
    // At speed 5, a full forward axis over 0.02 s moves 0.1 units.
    if (h != 0 || v != 0)
        transform().setPosition(transform().position() +
                                (transform().forward() * v + transform().right() * h) * speed *
                                    static_cast<float>(host().clock().deltaTime()));
}

void SimpleFPSController::SetForward(glm::vec3 direction) {
    transform().setForward(direction);
    // The identity rotation (w comes first) lines the camera up with its parent, dropping the
    // pitch gathered so far.
    if (gm::Camera* camera = gm::Camera::main(host()))
        camera->transform().setLocalRotation(glm::quat(1, 0, 0, 0));
}

GM_REGISTER(SimpleFPSController, "SimpleFPSController", gm::Component) {
    t.field<&SimpleFPSController::speed>("speed");
    t.field<&SimpleFPSController::mouseXSensitivity>("mouseXSensitivity");
    t.field<&SimpleFPSController::mouseYSensitivity>("mouseYSensitivity");
    t.method<&SimpleFPSController::SetForward>("SetForward");
}
