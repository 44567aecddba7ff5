/*
 * Turns scaled full edge lengths into a Bullet box shape.
 */
#include "host/physics/BoxCollider.h"

#include <btBulletDynamicsCommon.h>

#include <glm/common.hpp>

#include "host/physics/BulletMath.h"

namespace gm {

GM_REGISTER(BoxCollider, "BoxCollider", Collider) {
    t.field<&BoxCollider::size>("size");
}

std::unique_ptr<btCollisionShape> BoxCollider::makeShape(glm::vec3 scale) const {
    // Bullet takes half extents; abs and the floor keep mirrored or zero sizes positive.
    const glm::vec3 half = glm::max(glm::abs(size * scale) * 0.5f, glm::vec3(1e-4f));
    return std::make_unique<btBoxShape>(detail::toBt(half));
}

}  // namespace gm
