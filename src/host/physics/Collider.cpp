/*
 * Ties a collider's life to the physics world and gives callers its shape, bounds and triangles.
 * Enabling hands the collider to the world and disabling takes it out; refresh() on a registered
 * collider only marks the shape as due, and currentShape() has pending builds done before
 * returning it. bounds() and appendWorldTriangles() both combine that shape, which has the scale
 * baked in, with worldTransform(), which carries only rotation and position.
 */
#include "host/physics/Collider.h"

#include <BulletCollision/CollisionShapes/btShapeHull.h>
#include <btBulletDynamicsCommon.h>

#include "host/core/SceneObject.h"
#include "host/physics/BulletMath.h"
#include "host/physics/Collision.h"
#include "host/physics/PhysicsWorld.h"
#include "host/physics/RigidBody.h"

namespace gm {

GM_REGISTER(Collider, "Collider", Component) {
    t.field<&Collider::isTrigger>("isTrigger");
    t.field<&Collider::centre>("centre");
}

SceneObject& Collision::object() const {
    return collider->object();
}
SceneObject& RaycastHit::object() const {
    return collider->object();
}

Collider::Collider() = default;
Collider::~Collider() = default;

void Collider::onEnable() {
    // With no world yet nothing is lost: the PhysicsWorld constructor adds the enabled colliders
    // it finds.
    if (PhysicsWorld* w = PhysicsWorld::current(); w && &w->host() == &host()) w->add(*this);
}

void Collider::onDisable() {
    if (registered_)
        if (PhysicsWorld* w = PhysicsWorld::current()) w->remove(*this);
}

void Collider::refresh() {
    if (!registered_) {
        // Dropping the shape makes the next currentShape() call build one from the new fields.
        shape_.reset();
        return;
    }
    stale_ = true;
    if (PhysicsWorld* w = PhysicsWorld::current()) w->markDirty(object());
}

RigidBody* Collider::attachedRigidBody() const {
    if (isTrigger) return nullptr;
    RigidBody* body = object().getComponent<RigidBody>();
    return body && body->isActiveAndEnabled() ? body : nullptr;
}

btTransform Collider::worldTransform() const {
    const Transform& t = transform();
    const glm::quat rotation = t.rotation();
    // Scale first, then rotate: centre (0, 1, 0) at scale 2, turned 90 degrees about z, gives
    // offset (-2, 0, 0).
    const glm::vec3 offset = rotation * (centre * t.lossyScale());
    return btTransform(detail::toBt(rotation), detail::toBt(t.position() + offset));
}

const btCollisionShape* Collider::currentShape() const {
    PhysicsWorld* w = PhysicsWorld::current();
    if (registered_ && w) w->buildPending();
    // Not in a world (disabled, or no world yet): a shape built for the purpose.
    if (!shape_ && !registered_) const_cast<Collider*>(this)->shape_ = makeShape(transform().lossyScale());
    return shape_.get();
}

Bounds Collider::bounds() const {
    const btCollisionShape* shape = currentShape();
    if (!shape) return {transform().position(), transform().position()};
    btVector3 lo, hi;
    shape->getAabb(worldTransform(), lo, hi);
    return {detail::toGlm(lo), detail::toGlm(hi)};
}

void Collider::appendWorldTriangles(std::vector<glm::vec3>& vertices, std::vector<int>& indices) const {
    const btCollisionShape* shape = currentShape();
    // The cast below holds only for convex shapes, so others add nothing here; MeshCollider
    // overrides this.
    if (!shape || !shape->isConvex()) return;
    btShapeHull hull(static_cast<const btConvexShape*>(shape));
    if (!hull.buildHull(0) || hull.numTriangles() == 0) return;
    const btTransform toWorld = worldTransform();
    // Taken before the append: with 10 vertices already present, hull vertex 0 becomes index 10.
    const int base = static_cast<int>(vertices.size());
    for (int i = 0; i < hull.numVertices(); ++i)
        vertices.push_back(detail::toGlm(toWorld * hull.getVertexPointer()[i]));
    // Bullet's hull comes wound facing out.
    for (int i = 0; i < hull.numIndices(); ++i)
        indices.push_back(base + static_cast<int>(hull.getIndexPointer()[i]));
}

}  // namespace gm
