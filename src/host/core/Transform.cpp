#include "host/core/Transform.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/quaternion.hpp>

namespace gm {
namespace {

// Below this sine of the angle between forward and the up hint, the hint gives no usable roll
// (within about 0.006 degrees of straight up or down).
constexpr float kParallelSine = 1e-4f;
// Below this cosine of the pitch (about 6e-5 degrees from straight up or down) yaw and roll are treated
// as one angle.
constexpr double kGimbalCosine = 1e-6;

glm::quat eulerToQuat(glm::vec3 degrees) {
    const glm::quat yaw = glm::angleAxis(glm::radians(degrees.y), glm::vec3(0, 1, 0));
    const glm::quat pitch = glm::angleAxis(glm::radians(degrees.x), glm::vec3(1, 0, 0));
    const glm::quat roll = glm::angleAxis(glm::radians(degrees.z), glm::vec3(0, 0, 1));
    return yaw * pitch * roll;
}

float wrap360(double degrees) {
    double wrapped = std::fmod(degrees, 360.0);
    if (wrapped < 0) wrapped += 360.0;
    const float result = static_cast<float>(wrapped);
    // Rounding to float can land on 360 itself; the == 0 case also turns -0 into 0.
    return result >= 360.0f || result == 0.0f ? 0.0f : result;
}

// Inverse of q = qy * qx * qz. Worked in double so that angles near gimbal lock stay accurate.
glm::vec3 quatToEuler(glm::quat rotation) {
    const glm::dmat3 m = glm::mat3_cast(glm::normalize(glm::dquat(rotation)));
    // glm matrices are column-major: m[column][row]. Row 1, column 2 is -sin(pitch).
    const double cosPitch = std::hypot(m[2][0], m[2][2]);
    const double pitch = std::atan2(-m[2][1], cosPitch);
    double yaw = 0;
    double roll = 0;
    if (cosPitch > kGimbalCosine) {
        yaw = std::atan2(m[2][0], m[2][2]);
        roll = std::atan2(m[0][1], m[1][1]);
    } else {
        yaw = std::atan2(-m[0][2], m[0][0]);
    }
    return {wrap360(glm::degrees(pitch)), wrap360(glm::degrees(yaw)), wrap360(glm::degrees(roll))};
}

float safeReciprocal(float value) {
    return std::abs(value) < kDegenerateLength ? 0.0f : 1.0f / value;
}

// Diagonal of inverse(rotation) * m: the per-axis scale of m seen in the frame of `rotation`.
glm::vec3 scaleIn(glm::quat rotation, const glm::mat3& m) {
    const glm::mat3 unrotated = glm::mat3_cast(glm::conjugate(rotation)) * m;
    return {unrotated[0][0], unrotated[1][1], unrotated[2][2]};
}

// The turn from a to b, taken the short way (w >= 0).
glm::quat relativeTurn(glm::quat a, glm::quat b) {
    const glm::quat turn = glm::conjugate(glm::normalize(a)) * glm::normalize(b);
    return turn.w < 0 ? -turn : turn;
}

// Angle of a short-way turn in degrees, [0, 180]. atan2 of the half-angle's sine and cosine stays
// accurate for tiny angles, where acos of a dot product does not.
float turnDegrees(glm::quat turn) {
    return glm::degrees(2.0f * std::atan2(glm::length(glm::vec3(turn.x, turn.y, turn.z)), turn.w));
}

}  // namespace

void Transform::setLocalRotation(glm::quat newRotation) {
    const float length = glm::length(newRotation);
    if (length < kDegenerateLength) return;
    localRotation_ = newRotation / length;
}

glm::vec3 Transform::localEulerAngles() const {
    return quatToEuler(localRotation_);
}

void Transform::setLocalEulerAngles(glm::vec3 degrees) {
    setLocalRotation(eulerToQuat(degrees));
}

glm::vec3 Transform::position() const {
    return parent_ ? parent_->transformPoint(localPosition_) : localPosition_;
}

void Transform::setPosition(glm::vec3 metres) {
    localPosition_ = parent_ ? parent_->inverseTransformPoint(metres) : metres;
}

glm::quat Transform::rotation() const {
    return parent_ ? parent_->rotation() * localRotation_ : localRotation_;
}

void Transform::setRotation(glm::quat newRotation) {
    setLocalRotation(parent_ ? glm::conjugate(parent_->rotation()) * newRotation : newRotation);
}

glm::vec3 Transform::eulerAngles() const {
    return quatToEuler(rotation());
}

void Transform::setEulerAngles(glm::vec3 degrees) {
    setRotation(eulerToQuat(degrees));
}

glm::vec3 Transform::lossyScale() const {
    return scaleIn(rotation(), glm::mat3(localToWorldMatrix()));
}

void Transform::setPositionAndRotation(glm::vec3 metres, glm::quat newRotation) {
    setPosition(metres);
    setRotation(newRotation);
}

glm::vec3 Transform::forward() const {
    return rotation() * glm::vec3(0, 0, 1);
}

glm::vec3 Transform::right() const {
    return rotation() * glm::vec3(1, 0, 0);
}

glm::vec3 Transform::up() const {
    return rotation() * glm::vec3(0, 1, 0);
}

void Transform::setForward(glm::vec3 direction) {
    turnForwardTo(direction, glm::vec3(0, 1, 0));
}

glm::mat4 Transform::localToWorldMatrix() const {
    const glm::mat4 local = glm::translate(glm::mat4(1), localPosition_) * glm::mat4_cast(localRotation_) *
                            glm::scale(glm::mat4(1), localScale_);
    return parent_ ? parent_->localToWorldMatrix() * local : local;
}

// Built from the inverted parts rather than a general matrix inverse, so an axis of zero scale maps
// to 0 instead of producing infinities.
glm::mat4 Transform::worldToLocalMatrix() const {
    const glm::vec3 inverseScale(safeReciprocal(localScale_.x), safeReciprocal(localScale_.y),
                                 safeReciprocal(localScale_.z));
    const glm::mat4 local = glm::scale(glm::mat4(1), inverseScale) *
                            glm::mat4_cast(glm::conjugate(localRotation_)) *
                            glm::translate(glm::mat4(1), -localPosition_);
    return parent_ ? local * parent_->worldToLocalMatrix() : local;
}

glm::vec3 Transform::transformPoint(glm::vec3 localPoint) const {
    return glm::vec3(localToWorldMatrix() * glm::vec4(localPoint, 1));
}

glm::vec3 Transform::inverseTransformPoint(glm::vec3 worldPoint) const {
    return glm::vec3(worldToLocalMatrix() * glm::vec4(worldPoint, 1));
}

glm::vec3 Transform::transformDirection(glm::vec3 localDirection) const {
    return rotation() * localDirection;
}

glm::vec3 Transform::inverseTransformDirection(glm::vec3 worldDirection) const {
    return glm::conjugate(rotation()) * worldDirection;
}

void Transform::translate(glm::vec3 delta, Space relativeTo) {
    setPosition(position() + (relativeTo == Space::Self ? transformDirection(delta) : delta));
}

void Transform::rotate(glm::vec3 eulerDegrees, Space relativeTo) {
    const glm::quat turn = eulerToQuat(eulerDegrees);
    if (relativeTo == Space::Self) {
        setLocalRotation(localRotation_ * turn);
    } else {
        setRotation(turn * rotation());
    }
}

void Transform::rotate(glm::vec3 axis, float angleDegrees, Space relativeTo) {
    if (glm::length(axis) < kDegenerateLength) return;
    const glm::quat turn = glm::angleAxis(glm::radians(angleDegrees), glm::normalize(axis));
    if (relativeTo == Space::Self) {
        setLocalRotation(localRotation_ * turn);
    } else {
        setRotation(turn * rotation());
    }
}

void Transform::rotateAround(glm::vec3 worldPoint, glm::vec3 worldAxis, float angleDegrees) {
    if (glm::length(worldAxis) < kDegenerateLength) return;
    const glm::quat turn = glm::angleAxis(glm::radians(angleDegrees), glm::normalize(worldAxis));
    setPositionAndRotation(worldPoint + turn * (position() - worldPoint), turn * rotation());
}

void Transform::lookAt(glm::vec3 worldTarget, glm::vec3 worldUp) {
    turnForwardTo(worldTarget - position(), worldUp);
}

void Transform::turnForwardTo(glm::vec3 direction, glm::vec3 worldUp) {
    if (glm::length(direction) < kDegenerateLength) return;
    const glm::vec3 newForward = glm::normalize(direction);
    const glm::vec3 upHint =
        glm::length(worldUp) < kDegenerateLength ? glm::vec3(0) : glm::normalize(worldUp);
    const glm::vec3 rightUnnormalised = glm::cross(upHint, newForward);
    if (glm::length(rightUnnormalised) < kParallelSine) {
        // Looking along the up hint: any roll fits, so take the smallest turn from where forward points now.
        setRotation(glm::rotation(forward(), newForward) * rotation());
        return;
    }
    const glm::vec3 newRight = glm::normalize(rightUnnormalised);
    const glm::vec3 newUp = glm::cross(newForward, newRight);
    setRotation(glm::quat_cast(glm::mat3(newRight, newUp, newForward)));
}

void Transform::attachTo(Transform* newParent, bool keepWorldPose) {
    for (const Transform* ancestor = newParent; ancestor; ancestor = ancestor->parent_) {
        if (ancestor == this) return;
    }
    if (newParent == parent_) return;
    const glm::vec3 worldPosition = position();
    const glm::quat worldRotation = rotation();
    const glm::mat3 worldLinear = glm::mat3(localToWorldMatrix());
    parent_ = newParent;
    if (!keepWorldPose) return;
    setPositionAndRotation(worldPosition, worldRotation);
    // Local scale such that parent * localRotation * localScale gives back the old world rotation and
    // scale; with a skewing parent this is the nearest per-axis scale.
    const glm::mat3 toParent = parent_ ? glm::mat3(parent_->worldToLocalMatrix()) : glm::mat3(1);
    localScale_ = scaleIn(localRotation_, toParent * worldLinear);
}

glm::vec3 moveTowards(glm::vec3 current, glm::vec3 target, float maxDistanceDelta) {
    const glm::vec3 offset = target - current;
    const float distance = glm::length(offset);
    if (distance == 0.0f || distance <= maxDistanceDelta) return target;
    return current + offset / distance * maxDistanceDelta;
}

float moveTowards(float current, float target, float maxDelta) {
    const float offset = target - current;
    if (offset == 0.0f || std::abs(offset) <= maxDelta) return target;
    return current + (offset > 0 ? maxDelta : -maxDelta);
}

glm::quat rotateTowards(glm::quat from, glm::quat to, float maxDegreesDelta) {
    const glm::quat turn = relativeTurn(from, to);
    const glm::vec3 axis(turn.x, turn.y, turn.z);
    const float halfSine = glm::length(axis);
    if (halfSine < kDegenerateLength) return glm::normalize(to);
    const float angle = turnDegrees(turn);
    const float step = std::clamp(maxDegreesDelta, angle - 180.0f, angle);
    return glm::normalize(glm::normalize(from) * glm::angleAxis(glm::radians(step), axis / halfSine));
}

float angleBetween(glm::quat a, glm::quat b) {
    return turnDegrees(relativeTurn(a, b));
}

float deltaAngle(float currentDegrees, float targetDegrees) {
    float delta = std::fmod(targetDegrees - currentDegrees, 360.0f);
    if (delta > 180.0f) {
        delta -= 360.0f;
    } else if (delta <= -180.0f) {
        delta += 360.0f;
    }
    return delta;
}

}  // namespace gm
