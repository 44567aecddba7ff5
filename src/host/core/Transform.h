#pragma once
// Position, rotation and scale of a scene object, relative to its parent.
//
// Conventions of the game world (everything else in the game follows these):
// - Y is up. Units are metres. An object's forward is rotation * (0,0,1), its right rotation * (1,0,0)
//   and its up rotation * (0,1,0).
// - Euler angles are degrees, (x = pitch, y = yaw, z = roll), applied roll first, then pitch, then yaw:
//   q = qy * qx * qz, each about the world axis of that name with the right-hand rule. So yaw +90 turns
//   forward (0,0,1) to (1,0,0), the old right, and pitch +90 turns forward to (0,-1,0): positive pitch
//   looks down.
// - Euler angles read back are each in [0, 360), with pitch in [0, 90] or [270, 360). Angles set with a
//   pitch strictly between -90 and 90 (mod 360) come back as they were set, mod 360; any others come back
//   as the equivalent triple. At pitch 90 or -90 (gimbal lock) only yaw and roll together are defined,
//   so roll comes back as 0.
// - World values are computed on demand by walking up the parent chain (hierarchies are shallow).
//   A parent's non-uniform scale skews a rotated child; world rotation ignores that skew and lossyScale
//   is the nearest per-axis scale.
//
// Degenerate input never produces NaN: a zero quaternion, a zero rotation axis and a zero forward leave
// the rotation as it was; inverting an axis of zero scale maps that axis to 0. Lengths and scales below
// kDegenerateLength count as zero.

#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

namespace gm {

inline constexpr float kDegenerateLength = 1e-12f;

class Transform {
public:
    enum class Space { Self, World };

    // Local pose, relative to the parent (or the world without one).
    glm::vec3 localPosition() const { return localPosition_; }
    void setLocalPosition(glm::vec3 metres) { localPosition_ = metres; }
    glm::quat localRotation() const { return localRotation_; }
    void setLocalRotation(glm::quat newRotation);  // stored normalised; a zero quaternion is ignored
    glm::vec3 localEulerAngles() const;
    void setLocalEulerAngles(glm::vec3 degrees);
    glm::vec3 localScale() const { return localScale_; }
    void setLocalScale(glm::vec3 scale) { localScale_ = scale; }

    // World pose.
    glm::vec3 position() const;
    void setPosition(glm::vec3 metres);
    glm::quat rotation() const;
    void setRotation(glm::quat newRotation);
    glm::vec3 eulerAngles() const;
    void setEulerAngles(glm::vec3 degrees);
    glm::vec3 lossyScale() const;
    void setPositionAndRotation(glm::vec3 metres, glm::quat newRotation);

    // World directions, unit length.
    glm::vec3 forward() const;
    glm::vec3 right() const;
    glm::vec3 up() const;
    // Turns so forward points along `direction` with world up kept as up where possible (see lookAt).
    // A zero direction is ignored.
    void setForward(glm::vec3 direction);

    glm::mat4 localToWorldMatrix() const;
    glm::mat4 worldToLocalMatrix() const;
    glm::vec3 transformPoint(glm::vec3 localPoint) const;
    glm::vec3 inverseTransformPoint(glm::vec3 worldPoint) const;
    // Rotation only: neither scale nor position applies.
    glm::vec3 transformDirection(glm::vec3 localDirection) const;
    glm::vec3 inverseTransformDirection(glm::vec3 worldDirection) const;

    // Moves by `delta` metres, along the object's own axes (Self, unscaled) or the world axes.
    void translate(glm::vec3 delta, Space relativeTo = Space::Self);
    // Turns by Euler angles (degrees, same order as above) about the object's own axes or the world axes.
    void rotate(glm::vec3 eulerDegrees, Space relativeTo = Space::Self);
    // Turns by `angleDegrees` about `axis` (own or world axes; any length but zero, which is ignored).
    void rotate(glm::vec3 axis, float angleDegrees, Space relativeTo = Space::Self);
    // Swings about the line through `worldPoint` along `worldAxis`: moves and turns. A zero axis is ignored.
    void rotateAround(glm::vec3 worldPoint, glm::vec3 worldAxis, float angleDegrees);
    // Turns forward towards `worldTarget`, keeping up as close to `worldUp` as possible. With the target at
    // the position nothing changes. With the target along `worldUp` (straight up or down), or a zero
    // `worldUp`, the object takes the smallest turn that points forward at it, so its yaw is kept.
    void lookAt(glm::vec3 worldTarget, glm::vec3 worldUp = {0, 1, 0});

    const Transform* parent() const { return parent_; }
    // Used by SceneObject when it reparents (it keeps the child lists; this only sets the pointer).
    // keepWorldPose true keeps the world position, rotation and (as far as a non-uniform parent scale
    // allows) scale by recomputing the local pose; false keeps the local pose. A parent that is this
    // transform or one of its descendants would make a loop and is refused: nothing changes.
    void attachTo(Transform* newParent, bool keepWorldPose);

private:
    void turnForwardTo(glm::vec3 direction, glm::vec3 worldUp);

    glm::vec3 localPosition_{0, 0, 0};
    glm::quat localRotation_{1, 0, 0, 0};
    glm::vec3 localScale_{1, 1, 1};
    Transform* parent_ = nullptr;
};

// Steps from `current` towards `target` by at most `maxDistanceDelta` metres and never past it. A negative
// delta moves away. At the target it stays, whatever the delta.
glm::vec3 moveTowards(glm::vec3 current, glm::vec3 target, float maxDistanceDelta);
float moveTowards(float current, float target, float maxDelta);
// Turns `from` towards `to` by at most `maxDegreesDelta` and never past it. A negative delta turns away,
// until it faces directly away (180 degrees from `to`).
glm::quat rotateTowards(glm::quat from, glm::quat to, float maxDegreesDelta);
// Angle of the turn from `a` to `b`, degrees in [0, 180].
float angleBetween(glm::quat a, glm::quat b);
// Shortest signed turn from `currentDegrees` to `targetDegrees`, degrees in (-180, 180].
float deltaAngle(float currentDegrees, float targetDegrees);

}  // namespace gm
