#pragma once
#include "host/physics/Collider.h"

namespace gm {

class BoxCollider : public Collider {
    GM_COMPONENT(BoxCollider)
public:
    glm::vec3 size{1, 1, 1};  // full edge lengths in the object's frame before scale, metres (> 0)

protected:
    std::unique_ptr<btCollisionShape> makeShape(glm::vec3 scale) const override;
};

}  // namespace gm
