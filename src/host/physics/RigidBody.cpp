/*
 * Gives game code a body it can push and steer whether or not its Bullet body exists yet.
 * Velocities are read from the Bullet body when there is one and from stored values otherwise.
 * Forces and torques become one Push record, applied at once or kept in a list while there is no
 * body. Move targets are only recorded here; PhysicsWorld::pushPose takes them up and clears them
 * when the world syncs.
 */
#include "host/physics/RigidBody.h"

#include <btBulletDynamicsCommon.h>

#include "host/core/SceneObject.h"
#include "host/physics/BulletMath.h"
#include "host/physics/PhysicsWorld.h"

namespace gm {

GM_REGISTER(RigidBody, "RigidBody", Component) {
    t.field<&RigidBody::mass>("mass");
    t.field<&RigidBody::drag>("drag");
    t.field<&RigidBody::angularDrag>("angularDrag");
    t.field<&RigidBody::useGravity>("useGravity");
    t.field<&RigidBody::isKinematic>("isKinematic");
    t.field<&RigidBody::constraints>("constraints");
}

using detail::toBt;
using detail::toGlm;

void RigidBody::onEnable() {
    // A body joins only the current world of its own host; with no world, or another host's, it
    // stays unregistered.
    if (PhysicsWorld* w = PhysicsWorld::current(); w && &w->host() == &host()) w->add(*this);
}

void RigidBody::onDisable() {
    if (registered_)
        if (PhysicsWorld* w = PhysicsWorld::current()) w->remove(*this);
}

glm::vec3 RigidBody::velocity() const {
    return body_ ? toGlm(body_->getLinearVelocity()) : velocity_;
}
glm::vec3 RigidBody::angularVelocity() const {
    return body_ ? toGlm(body_->getAngularVelocity()) : angularVelocity_;
}

// The value is stored even when a body exists, and the body is woken, since Bullet does not move a
// sleeping one.
void RigidBody::setVelocity(glm::vec3 v) {
    velocity_ = v;
    if (body_) {
        body_->setLinearVelocity(toBt(v));
        body_->activate(true);
    }
}

void RigidBody::setAngularVelocity(glm::vec3 w) {
    angularVelocity_ = w;
    if (body_) {
        body_->setAngularVelocity(toBt(w));
        body_->activate(true);
    }
}

void RigidBody::addForce(glm::vec3 force, ForceMode mode, Transform::Space space) {
    // Turned into world space at the time of the call, so a push that has to wait keeps the
    // direction the object had then.
    if (space == Transform::Space::Self) force = transform().rotation() * force;
    push({false, false, force, {}, mode});
}

void RigidBody::addTorque(glm::vec3 torque, ForceMode mode, Transform::Space space) {
    if (space == Transform::Space::Self) torque = transform().rotation() * torque;
    push({true, false, torque, {}, mode});
}

void RigidBody::addForceAtPosition(glm::vec3 force, glm::vec3 worldPoint, ForceMode mode) {
    push({false, true, force, worldPoint, mode});
}

void RigidBody::push(const Push& p) {
    if (isKinematic) return;  // nothing pushes a kinematic body
    if (body_) {
        apply(p);
    } else {
        // Kept in call order, with mode and point, so that nothing is lost before there is a body.
        pending_.push_back(p);
    }
}

void RigidBody::apply(const Push& p) {
    btRigidBody& b = *body_;
    b.activate(true);
    const btVector3 v = toBt(p.amount);
    // A mass of zero or less counts as 1, so the mass-independent modes still have a usable
    // factor.
    const float m = mass > 0 ? mass : 1;
    if (p.torque) {
        // Inertia-independent modes go through the inverse inertia, like the linear ones through mass.
        const btMatrix3x3& invI = b.getInvInertiaTensorWorld();
        // Scaling by the inertia cancels Bullet's own division by it: with an inertia of 2, a
        // VelocityChange of 3 becomes an impulse of 6 and adds 3 to the spin. A tensor that cannot
        // be inverted gives no torque in these modes.
        const btVector3 inertiaScaled = invI.determinant() != 0 ? invI.inverse() * v : btVector3(0, 0, 0);
        switch (p.mode) {
            case ForceMode::Force:
                b.applyTorque(v);
                break;
            case ForceMode::Acceleration:
                b.applyTorque(inertiaScaled);
                break;
            case ForceMode::Impulse:
                b.applyTorqueImpulse(v);
                break;
            case ForceMode::VelocityChange:
                b.applyTorqueImpulse(inertiaScaled);
                break;
        }
        return;
    }
    // Bullet wants the offset from the centre of mass, not a world point. A zero offset pushes
    // without turning.
    const btVector3 rel = p.atPoint ? toBt(p.point) - b.getCenterOfMassPosition() : btVector3(0, 0, 0);
    switch (p.mode) {
        case ForceMode::Force:
            b.applyForce(v, rel);
            break;
        case ForceMode::Acceleration:
            b.applyForce(v * m, rel);
            break;
        case ForceMode::Impulse:
            b.applyImpulse(v, rel);
            break;
        case ForceMode::VelocityChange:
            // For a mass of 80, a VelocityChange of 2 becomes an impulse of 160, which Bullet
            // divides by the mass again.
            b.applyImpulse(v * m, rel);
            break;
    }
}

// A second call before the next sync replaces the first target.
void RigidBody::movePosition(glm::vec3 worldPosition) {
    hasMoveTarget_ = true;
    movePosition_ = worldPosition;
}

void RigidBody::moveRotation(glm::quat worldRotation) {
    hasMoveRotation_ = true;
    moveRotation_ = glm::normalize(worldRotation);
}

bool RigidBody::isSleeping() const {
    // With no Bullet body the answer is false, not asleep.
    return body_ && !body_->isActive();
}

void RigidBody::wakeUp() {
    if (body_) body_->activate(true);
}

}  // namespace gm
