/*
 * Builds a Bullet capsule along the chosen axis from the scaled radius and whole height.
 */
#include "host/physics/CapsuleCollider.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>

namespace gm {

GM_REGISTER(CapsuleCollider, "CapsuleCollider", Collider) {
    t.field<&CapsuleCollider::radius>("radius");
    t.field<&CapsuleCollider::height>("height");
    t.field<&CapsuleCollider::direction>("direction");
}

std::unique_ptr<btCollisionShape> CapsuleCollider::makeShape(glm::vec3 scale) const {
    const glm::vec3 s = glm::abs(scale);
    // Clamped because axis indexes s below.
    const int axis = std::clamp(static_cast<int>(direction), 0, 2);
    const float along = s[axis];
    // The cross-section must stay round, so the larger of the two other scales widens the radius.
    const float across = std::max(s[(axis + 1) % 3], s[(axis + 2) % 3]);
    const float r = std::max(std::abs(radius) * across, 1e-4f);
    // At scale 1, radius 0.5 and height 2 leave 1; height 0.8 gives 0, a sphere.
    const float cylinder =
        std::max(std::abs(height) * along - 2 * r, 0.0f);  // Bullet's height excludes the caps
    switch (axis) {
        case kX:
            return std::make_unique<btCapsuleShapeX>(r, cylinder);
        case kZ:
            return std::make_unique<btCapsuleShapeZ>(r, cylinder);
        default:
            return std::make_unique<btCapsuleShape>(r, cylinder);
    }
}

}  // namespace gm
