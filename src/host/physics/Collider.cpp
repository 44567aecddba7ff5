#include "host/physics/Collider.h"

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

SceneObject& Collision::object() const { return collider->object(); }
SceneObject& RaycastHit::object() const { return collider->object(); }

Collider::Collider() = default;
Collider::~Collider() = default;

void Collider::onEnable() {
    if (PhysicsWorld* w = PhysicsWorld::current(); w && &w->host() == &host()) w->add(*this);
}

void Collider::onDisable() {
    if (registered_)
        if (PhysicsWorld* w = PhysicsWorld::current()) w->remove(*this);
}

void Collider::refresh() {
    if (!registered_) {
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
    const glm::vec3 offset = rotation * (centre * t.lossyScale());
    return btTransform(detail::toBt(rotation), detail::toBt(t.position() + offset));
}

Bounds Collider::bounds() const {
    PhysicsWorld* w = PhysicsWorld::current();
    if (registered_ && w) w->buildPending();
    Bounds b{transform().position(), transform().position()};
    if (!shape_) {
        if (registered_) return b;
        // Not in a world (disabled, or no world yet): measure a shape built for the purpose.
        auto* self = const_cast<Collider*>(this);
        self->shape_ = makeShape(transform().lossyScale());
        if (!shape_) return b;
    }
    btVector3 lo, hi;
    shape_->getAabb(worldTransform(), lo, hi);
    return {detail::toGlm(lo), detail::toGlm(hi)};
}

}  // namespace gm
