/*
 * Adds mouse movement to two target rotations and writes these, at once or eased, to the body and
 * camera transforms. The targets start as identity, so init has to run before the first
 * lookRotation or the body would swing round to identity. The lock flag kept by updateCursorLock
 * is separate and does not stop lookRotation from turning.
 */
#include "player/MouseLook.h"

#include <algorithm>
#include <cmath>
#include <glm/trigonometric.hpp>

#include "host/core/Transform.h"
#include "host/input/Input.h"

void MouseLook::init(const gm::Transform& character, const gm::Transform* camera) {
    characterTarget_ = character.localRotation();
    if (camera) cameraTarget_ = camera->localRotation();
}

void MouseLook::lookRotation(gm::Transform& character, gm::Transform* camera, float mouseX, float mouseY,
                             float dt) {
    const float yaw = mouseX * XSensitivity;
    const float pitch = mouseY * YSensitivity;
    characterTarget_ = characterTarget_ * glm::angleAxis(glm::radians(yaw), glm::vec3(0, 1, 0));
    cameraTarget_ = cameraTarget_ * glm::angleAxis(glm::radians(-pitch), glm::vec3(1, 0, 0));
    if (clampVerticalRotation) cameraTarget_ = clampPitch(cameraTarget_);

    if (smooth) {
        // At smoothTime 5 a 0.02 s frame covers 0.1 of the way; a frame longer than 0.2 s would
        // overshoot the target without the clamp.
        const float t = std::clamp(smoothTime * dt, 0.0f, 1.0f);
        character.setLocalRotation(glm::slerp(character.localRotation(), characterTarget_, t));
        if (camera) camera->setLocalRotation(glm::slerp(camera->localRotation(), cameraTarget_, t));
    } else {
        character.setLocalRotation(characterTarget_);
        if (camera) camera->setLocalRotation(cameraTarget_);
    }
}

// The pitch of a rotation about the camera's own horizontal axis, held within MinimumX..MaximumX. A
// rotation turned half round (w near 0) has no pitch to speak of and is left alone.
glm::quat MouseLook::clampPitch(glm::quat q) const {
    if (std::abs(q.w) < 1e-6f) return q;
    // For a pure pitch, x / w is the tangent of half the angle: 60 degrees gives tan 30 = 0.577,
    // and an upper limit of 45 turns it into tan 22.5 = 0.414. The division leaves a non-unit
    // quaternion, hence the final normalize.
    q /= q.w;
    const float lo = std::min(MinimumX, MaximumX), hi = std::max(MinimumX, MaximumX);
    const float angle = std::clamp(2.0f * glm::degrees(std::atan(q.x)), lo, hi);
    q.x = std::tan(glm::radians(0.5f * angle));
    return glm::normalize(q);
}

void MouseLook::updateCursorLock(gm::Input& input, bool escapeFrees) {
    if (!lockCursor) return;
    // Escape is tested first, so it wins when both are released in one frame.
    if (escapeFrees && input.getKeyUp(gm::Key::Escape))
        cursorIsLocked_ = false;
    else if (input.getMouseButtonUp(gm::MouseButton::Left))
        cursorIsLocked_ = true;
    input.setCursorLock(cursorIsLocked_ ? gm::CursorLock::Locked : gm::CursorLock::None);
    input.setCursorVisible(!cursorIsLocked_);
}
