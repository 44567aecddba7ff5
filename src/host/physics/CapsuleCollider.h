#pragma once
#include "host/physics/Collider.h"

namespace gm {

// A capsule along one of the object's axes. Height is the whole length, caps included; a height
// below twice the radius makes a sphere.
class CapsuleCollider : public Collider {
    GM_COMPONENT(CapsuleCollider)
public:
    enum Direction : std::int32_t { kX = 0, kY = 1, kZ = 2 };  // level data: "X", "Y" or "Z"
    float radius = 0.5f;                                       // metres (> 0)
    float height = 2.0f;                                       // metres
    Direction direction = kY;

protected:
    std::unique_ptr<btCollisionShape> makeShape(glm::vec3 scale) const override;
};

inline constexpr EnumName kCapsuleDirectionNames[] = {{"X", 0}, {"Y", 1}, {"Z", 2}};
constexpr std::span<const EnumName> enumNames(CapsuleCollider::Direction) {
    return kCapsuleDirectionNames;
}

}  // namespace gm
