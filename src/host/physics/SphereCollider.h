#pragma once
#include "host/physics/Collider.h"

namespace gm {

// Scaled by the largest axis of the object's scale, so it stays a sphere.
class SphereCollider : public Collider {
    GM_COMPONENT(SphereCollider)
public:
    float radius = 0.5f;  // metres (> 0)

protected:
    std::unique_ptr<btCollisionShape> makeShape(glm::vec3 scale) const override;
};

}  // namespace gm
