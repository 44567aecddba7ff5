#pragma once
// Conversions between the game's glm types and Bullet's (both single precision).

#include <LinearMath/btQuaternion.h>
#include <LinearMath/btTransform.h>
#include <LinearMath/btVector3.h>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

namespace gm::detail {

inline btVector3 toBt(glm::vec3 v) {
    return {v.x, v.y, v.z};
}
inline glm::vec3 toGlm(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
inline btQuaternion toBt(glm::quat q) {
    return {q.x, q.y, q.z, q.w};
}
inline glm::quat toGlm(const btQuaternion& q) {
    return {q.w(), q.x(), q.y(), q.z()};
}

}  // namespace gm::detail
