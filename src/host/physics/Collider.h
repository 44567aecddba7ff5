#pragma once
// Colliders: the shapes physics sees on a scene object. One object may carry several; with a
// RigidBody on the same object its solid colliders move together as that body, otherwise each is
// static level geometry that follows its object when game code moves it. A trigger collider
// (isTrigger) takes no part in contacts and reports trigger enter/stay/exit instead.
//
// The shape is built from the fields and the object's scale (lossyScale) when physics first sees
// the collider after it was enabled. A collider whose fields or object scale change while it is
// enabled keeps its old shape until refresh() is called.
//
// A collider counts while it is enabled on an object active in the hierarchy. When it stops
// counting (disabled, deactivated, destroyed), every trigger it was inside or holding reports exit
// at once, on both sides, while the collider still exists.

#include <glm/vec3.hpp>
#include <memory>
#include <vector>

#include "host/core/Component.h"
#include "host/core/Register.h"

class btCollisionShape;
class btCollisionObject;
class btTransform;

namespace gm {

class PhysicsWorld;
class RigidBody;

// Axis-aligned box in world space, metres.
struct Bounds {
    glm::vec3 min{0};
    glm::vec3 max{0};
    glm::vec3 centre() const { return (min + max) * 0.5f; }
    glm::vec3 size() const { return max - min; }
    bool contains(glm::vec3 p) const {
        return p.x >= min.x && p.y >= min.y && p.z >= min.z && p.x <= max.x && p.y <= max.y && p.z <= max.z;
    }
    bool intersects(const Bounds& o) const {
        return min.x <= o.max.x && max.x >= o.min.x && min.y <= o.max.y && max.y >= o.min.y &&
               min.z <= o.max.z && max.z >= o.min.z;
    }
};

class Collider : public Component {
    GM_COMPONENT(Collider)
public:
    Collider();  // out of line: Bullet's types are complete only in the source
    ~Collider() override;

    bool isTrigger = false;
    glm::vec3 centre{0, 0, 0};  // offset from the object's origin in its own (scaled) frame, metres

    // World bounds of the shape; a zero-size box at the object's position when it has no extent.
    Bounds bounds() const;
    // The RigidBody this collider moves with (on its own object); nullptr for static geometry and
    // for triggers, which follow their object without being part of its body.
    RigidBody* attachedRigidBody() const;
    // Rebuilds the shape from the current fields and scale at the next physics step or query.
    void refresh();

    // The collider's pose in the world: the object's position plus the scaled centre, its rotation.
    virtual btTransform worldTransform() const;

    // The shape as world-space triangles, for the navigation mesh: appended to `vertices` and
    // `indices` (indices count on from what `vertices` already holds), each wound so that it faces out
    // of the shape (counter-clockwise seen from outside), which is how the mesh tells floors from
    // ceilings. A box gives its twelve exact triangles, a sphere or capsule the hull of its surface
    // points in 42 directions (within about 5 % of its radius), a MeshCollider its own triangles.
    virtual void appendWorldTriangles(std::vector<glm::vec3>& vertices, std::vector<int>& indices) const;

protected:
    void onEnable() override;
    void onDisable() override;
    // The shape in the collider's own frame (centre not applied), with the object's scale baked in.
    virtual std::unique_ptr<btCollisionShape> makeShape(glm::vec3 scale) const = 0;
    bool inWorld() const { return registered_; }
    // The shape as physics has it (built first if due); for a collider in no world, one built for
    // the purpose from the fields and scale as they are. nullptr for a collider without extent.
    const btCollisionShape* currentShape() const;

private:
    friend class PhysicsWorld;
    std::unique_ptr<btCollisionShape> shape_;        // built lazily, also by bounds()
    std::unique_ptr<btCollisionObject> standalone_;  // when not part of a rigid body's compound
    bool registered_ = false;                        // in the current world
    bool stale_ = false;                             // shape to be rebuilt at the next sync
};

}  // namespace gm
