// Poses between the scene's transforms and Bullet: game-side moves go in before the step, dynamic
// bodies' poses come back after it. Apart from the bodies because this runs for every object every
// step, while rebuilding is rare.

#include <cmath>

#include "host/physics/PhysicsWorld.h"
#include "host/physics/PhysicsWorldImpl.h"

namespace gm {

using detail::toGlm;

void PhysicsWorld::sync() {
    buildPending();
    for (auto& [object, ep] : impl_->entries) {
        Entry& e = *ep;
        if (e.object->layer() != e.layer) e.dirty = true;
        if (RigidBody* b = e.body;
            b && e.rigid &&
            (b->mass != b->builtMass_ || b->drag != b->builtDrag_ || b->angularDrag != b->builtAngularDrag_ ||
             b->useGravity != b->builtGravity_ || b->isKinematic != b->builtKinematic_ ||
             b->constraints != b->builtConstraints_))
            e.dirty = true;
        if (e.dirty) rebuild(e);
        pushPose(e);
    }
}

// Brings game-side moves into Bullet: static and kinematic things follow their objects; a dynamic
// body that game code placed somewhere is put there.
void PhysicsWorld::pushPose(Entry& e) {
    Transform& t = e.object->transform();
    glm::vec3 position = t.position();
    glm::quat rotation = t.rotation();
    RigidBody* body = e.rigid ? e.body : nullptr;
    if (body && (body->hasMoveTarget_ || body->hasMoveRotation_)) {
        if (body->hasMoveTarget_) position = body->movePosition_;
        if (body->hasMoveRotation_) rotation = body->moveRotation_;
        body->hasMoveTarget_ = body->hasMoveRotation_ = false;
        t.setPositionAndRotation(position, rotation);
    }
    // A pose read back through a parent chain need not be bit-equal to the one written.
    const glm::vec3 shift = position - e.position;
    const bool moved =
        glm::dot(shift, shift) > 1e-12f || std::abs(glm::dot(rotation, e.rotation)) < 1 - 1e-7f;
    e.position = position;
    e.rotation = rotation;
    if (body) {
        const btTransform pose = e.bodyPose(position, rotation);
        if (body->isKinematic) {
            // Bullet derives the kinematic velocity from the motion state, made with the body's pose
            // and kept up with every move: one at rest keeps its pose there (and reads a velocity of
            // zero), so a standing horde sets nothing.
            if (moved) e.motion->setWorldTransform(pose);
            e.stepVelocity = toGlm(e.rigid->getLinearVelocity());
        } else {
            if (moved) {
                e.rigid->setWorldTransform(pose);
                e.rigid->setInterpolationWorldTransform(pose);
                e.motion->setWorldTransform(pose);
                e.rigid->activate(true);
                impl_->dyn.updateSingleAabb(e.rigid.get());
            }
            e.stepVelocity = toGlm(e.rigid->getLinearVelocity());
        }
    } else if (e.controller) {
        e.stepVelocity = e.controller->velocity_;
    }
    if (moved) placeStandalones(e);
}

void PhysicsWorld::pullPose(Entry& e) {
    if (!e.dynamic() || !e.rigid->isActive()) return;
    const btTransform& pose = e.rigid->getWorldTransform();
    e.rotation = glm::normalize(toGlm(pose.getRotation()));
    e.position = toGlm(pose.getOrigin()) - e.rotation * e.bodyOffset;
    e.object->transform().setPositionAndRotation(e.position, e.rotation);
    placeStandalones(e);
}

void PhysicsWorld::placeStandalones(Entry& e) {
    for (Collider* c : e.colliders) {
        if (!c->standalone_) continue;
        c->standalone_->setWorldTransform(c->worldTransform());
        impl_->dyn.updateSingleAabb(c->standalone_.get());
    }
}

}  // namespace gm
