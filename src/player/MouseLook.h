#pragma once
// The player's look rotator (not a component: the first-person controller owns one). Each look update
// turns the body about the vertical axis by "Mouse X" × XSensitivity degrees and the camera about its
// own horizontal axis by −"Mouse Y" × YSensitivity degrees, keeps the camera pitch within
// MinimumX..MaximumX (positive pitch looks down), and either applies the result at once or eases
// towards it. The targets it turns towards are kept here, so scripted turning has to re-read them
// (init) or the next look update would undo it.
//
// Cursor lock, in play only: releasing Escape frees and shows the pointer, releasing the left mouse
// button locks and hides it again.

#include <glm/gtc/quaternion.hpp>

namespace gm {
class Input;
class Transform;
}  // namespace gm

class MouseLook {
public:
    float XSensitivity = 2;  // degrees per unit of "Mouse X"
    float YSensitivity = 2;  // degrees per unit of "Mouse Y"
    bool clampVerticalRotation = true;
    float MinimumX = -90;  // degrees, looking up
    float MaximumX = 90;   // degrees, looking down
    bool smooth = false;
    float smoothTime = 5;  // with smooth: the share of the way covered per second
    bool lockCursor = true;

    // Takes the current rotations of the body and the camera (nullptr: no camera) as the targets.
    void init(const gm::Transform& character, const gm::Transform* camera);
    // One look update from the frame's look axes; dt is the frame time in seconds (for smoothing).
    void lookRotation(gm::Transform& character, gm::Transform* camera, float mouseX, float mouseY, float dt);
    // Applies the Escape / left-button rule and locks (hidden) or frees (shown) the pointer. With
    // escapeFrees clear an Escape release leaves the lock as it is.
    void updateCursorLock(gm::Input& input, bool escapeFrees = true);
    bool cursorIsLocked() const { return cursorIsLocked_; }

private:
    glm::quat clampPitch(glm::quat q) const;

    glm::quat characterTarget_{1, 0, 0, 0};
    glm::quat cameraTarget_{1, 0, 0, 0};
    bool cursorIsLocked_ = true;
};
