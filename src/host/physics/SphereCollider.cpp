/*
 * Builds a Bullet sphere from the radius and the object's scale.
 */
#include "host/physics/SphereCollider.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>

namespace gm {

GM_REGISTER(SphereCollider, "SphereCollider", Collider) {
    t.field<&SphereCollider::radius>("radius");
}

std::unique_ptr<btCollisionShape> SphereCollider::makeShape(glm::vec3 scale) const {
    const float s = std::max({std::abs(scale.x), std::abs(scale.y), std::abs(scale.z)});
    // A radius or scale of zero still gives a sphere of 0.1 mm.
    return std::make_unique<btSphereShape>(std::max(std::abs(radius) * s, 1e-4f));
}

}  // namespace gm
