// The world's life and its step: making and ending the Bullet world, gravity, and the order of one
// fixed step. The step's parts live in their own files, by job: PhysicsWorldLayers.cpp (the layer
// matrix), PhysicsWorldBodies.cpp (colliders and bodies into Bullet objects), PhysicsWorldPoses.cpp
// (poses between transforms and Bullet), PhysicsWorldEvents.cpp (triggers and collisions),
// PhysicsWorldQueries.cpp (ray and sphere casts), PhysicsWorldController.cpp (character moves).

#include "host/physics/PhysicsWorld.h"

#include "host/physics/PhysicsSettings.h"
#include "host/physics/PhysicsWorldImpl.h"

namespace gm {

using detail::toBt;
using detail::toGlm;

PhysicsWorld::PhysicsWorld(Host& host) : host_(host), impl_(std::make_unique<Impl>()) {
    if (current_)
        host_.log().error("a second physics world was made; PhysicsWorld::current() stays the first");
    else
        current_ = this;
    host_.addSystem(this);
    // Colliders and bodies enabled before the world existed.
    for (SceneObject* o : host_.objectsInSceneOrder()) {
        if (!o->activeInHierarchy()) continue;
        for (Component* c : o->components()) {
            if (!c->isActiveAndEnabled()) continue;
            if (auto* col = dynamic_cast<Collider*>(c))
                add(*col);
            else if (auto* body = dynamic_cast<RigidBody*>(c))
                add(*body);
            else if (auto* settings = dynamic_cast<PhysicsSettings*>(c))
                add(*settings);
        }
    }
}

PhysicsWorld::~PhysicsWorld() {
    host_.removeSystem(this);
    for (auto& [object, e] : impl_->entries) {
        if (e->rigid) impl_->dyn.removeRigidBody(e->rigid.get());
        if (e->body) {
            e->body->body_ = nullptr;
            e->body->registered_ = false;
        }
        for (Collider* c : e->colliders) {
            if (c->standalone_) impl_->dyn.removeCollisionObject(c->standalone_.get());
            c->standalone_.reset();
            c->registered_ = false;
        }
    }
    if (current_ == this) current_ = nullptr;
}

btDiscreteDynamicsWorld& PhysicsWorld::bulletWorld() {
    return impl_->dyn;
}

PhysicsWorld::PairStats PhysicsWorld::pairStats() const {
    return {impl_->pairs->size(), static_cast<std::size_t>(impl_->pairCache.getNumOverlappingPairs()),
            impl_->pairsVisited, impl_->pairCache.pairsVisited()};
}

glm::vec3 PhysicsWorld::gravity() const {
    return toGlm(impl_->dyn.getGravity());
}

void PhysicsWorld::setGravity(glm::vec3 g) {
    impl_->dyn.setGravity(toBt(g));
    for (auto& [object, e] : impl_->entries) setDirty(*e);  // bodies take the world's gravity when added
}

void PhysicsWorld::fixedStep() {
    sync();
    impl_->dyn.stepSimulation(static_cast<btScalar>(Clock::kFixedDeltaTime), 0);
    ++steps_;
    for (auto& [object, e] : impl_->entries) pullPose(*e);
    gatherEvents();
    deliverEvents();
    impl_->releasePairMemoryIfIdle();
}

}  // namespace gm
