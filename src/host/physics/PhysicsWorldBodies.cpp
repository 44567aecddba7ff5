// Which colliders and bodies the world holds, per scene object, and the Bullet objects built from
// them: a rigid body (one shape or a compound) or one standalone object per collider. Apart from the
// step's other jobs because this is where Bullet objects are made, and where they go as colliders
// and bodies come and go.

#include "host/physics/PhysicsWorld.h"
#include "host/physics/PhysicsWorldImpl.h"

namespace gm {

using detail::kBody;
using detail::kExit;
using detail::keyOf;
using detail::kStandalone;
using detail::toBt;
using detail::toGlm;

void PhysicsWorld::add(Collider& c) {
    Entry& e = entryFor(c.object());
    // Built at the next sync, from the fields as they are then (they are often set after adding).
    c.shape_.reset();
    c.registered_ = true;
    e.colliders.push_back(&c);
    if (auto* cc = dynamic_cast<CharacterController*>(&c)) e.controller = cc;
    setDirty(e);
}

void PhysicsWorld::add(RigidBody& b) {
    Entry& e = entryFor(b.object());
    b.registered_ = true;
    e.body = &b;
    setDirty(e);
}

PhysicsWorld::Entry& PhysicsWorld::entryFor(SceneObject& object) {
    auto& slot = impl_->entries[&object];
    if (!slot) {
        slot = std::make_unique<Entry>();
        slot->object = &object;
        // Room for its pairs now, as the object comes, rather than when it first touches something
        // in the middle of play (a zombie reaching the player).
        slot->pairs.reserve(Impl::kListRoom);
    }
    return *slot;
}

void PhysicsWorld::markDirty(SceneObject& object) {
    auto it = impl_->entries.find(&object);
    if (it != impl_->entries.end()) setDirty(*it->second);
}

void PhysicsWorld::setDirty(Entry& e) {
    if (e.dirty && e.pending) return;
    e.dirty = true;
    e.pending = true;
    impl_->pending.push_back(e.object);
}

void PhysicsWorld::teardown(Entry& e) {
    if (e.rigid) {
        impl_->dyn.removeRigidBody(e.rigid.get());
        if (e.body) {
            e.body->velocity_ = toGlm(e.rigid->getLinearVelocity());
            e.body->angularVelocity_ = toGlm(e.rigid->getAngularVelocity());
            e.body->body_ = nullptr;
        }
        e.rigid.reset();
        e.motion.reset();
        e.compound.reset();
        e.children.clear();
    }
    for (Collider* c : e.colliders) {
        if (c->standalone_) impl_->dyn.removeCollisionObject(c->standalone_.get());
        c->standalone_.reset();
    }
}

void PhysicsWorld::forget(Entry& e) {
    if (e.colliders.empty() && !e.body) impl_->entries.erase(e.object);
}

void PhysicsWorld::remove(RigidBody& b) {
    b.registered_ = false;
    auto it = impl_->entries.find(&b.object());
    if (it == impl_->entries.end()) return;
    Entry& e = *it->second;
    teardown(e);
    if (e.body == &b) e.body = nullptr;
    setDirty(e);
    forget(e);
}

void PhysicsWorld::remove(Collider& c) {
    c.registered_ = false;
    auto it = impl_->entries.find(&c.object());
    if (it == impl_->entries.end()) return;  // never in the world, so in no pair
    Entry& e = *it->second;
    // Its pairs are among its entry's: those of the object's other colliders stay.
    std::vector<std::pair<ComponentRef, ComponentRef>> exits;
    const std::uint64_t self = keyOf(c);
    for (std::size_t i = 0; i < e.pairs.size();) {
        ++impl_->pairsVisited;
        detail::PairNode& n = *e.pairs[i];
        if (n.first.lo != self && n.first.hi != self) {
            ++i;
            continue;
        }
        if (n.second.trigger) exits.emplace_back(n.second.a, n.second.b);
        Impl::unlink(n);  // another pair moves into place i
        impl_->pairs->erase(n.first);
    }
    teardown(e);
    std::erase(e.colliders, &c);
    if (e.controller == &c) e.controller = nullptr;
    setDirty(e);
    forget(e);
    // Every trigger this collider was in, or that it was, reports exit now, while it still exists.
    for (auto& [a, b] : exits) deliverTrigger(kExit, a, b);
}

void PhysicsWorld::rebuild(Entry& e) {
    teardown(e);
    e.dirty = false;
    e.layer = std::clamp(e.object->layer(), 0, kLayerCount - 1);
    const Transform& t = e.object->transform();
    e.position = t.position();
    e.rotation = t.rotation();
    const glm::vec3 scale = t.lossyScale();
    for (Collider* c : e.colliders) {
        if (!c->shape_ || c->stale_) {
            c->shape_.reset();
            c->shape_ = c->makeShape(scale);
            c->stale_ = false;
        }
    }

    RigidBody* body = e.controller ? nullptr : e.body;
    if (e.controller && e.body)
        host_.log().error(e.object->path() + ": a RigidBody next to a CharacterController is ignored");
    if (body) {
        e.compound = std::make_unique<btCompoundShape>(false);
        for (Collider* c : e.colliders) {
            if (c->isTrigger) continue;
            if (c->shape_->isConcave() && !body->isKinematic) {
                host_.log().error(e.object->path() +
                                  ": a MeshCollider cannot move with a dynamic RigidBody; left out");
                continue;
            }
            btTransform local(btQuaternion::getIdentity(), toBt(c->centre * scale));
            e.compound->addChildShape(local, c->shape_.get());
            e.children.push_back(c);
        }
        const float mass = body->isKinematic ? 0.0f : std::max(body->mass, 1e-4f);
        btVector3 inertia(0, 0, 0);
        // One collider (the usual body) goes to Bullet as it is, placed at its centre: pairs with
        // compounds and rays into them cost Bullet noticeably more than plain shapes. That centre is
        // then the body's centre of mass.
        btCollisionShape* shape = e.compound.get();
        e.bodyOffset = glm::vec3(0);
        if (e.children.size() == 1) {
            shape = e.children.front()->shape_.get();
            e.bodyOffset = e.children.front()->centre * scale;
        }
        if (mass > 0 && !e.children.empty()) shape->calculateLocalInertia(mass, inertia);
        e.motion = std::make_unique<btDefaultMotionState>(e.bodyPose(e.position, e.rotation));
        btRigidBody::btRigidBodyConstructionInfo info(mass, e.motion.get(), shape, inertia);
        info.m_linearDamping = std::clamp(body->drag, 0.0f, 1.0f);
        info.m_angularDamping = std::clamp(body->angularDrag, 0.0f, 1.0f);
        e.rigid = std::make_unique<btRigidBody>(info);
        btRigidBody& r = *e.rigid;
        r.setUserPointer(&e);
        r.setUserIndex(kBody);
        if (body->isKinematic) {
            r.setCollisionFlags(r.getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
            r.setActivationState(DISABLE_DEACTIVATION);
        }
        if (!body->useGravity) r.setFlags(r.getFlags() | BT_DISABLE_WORLD_GRAVITY);
        const std::int32_t k = body->constraints;
        r.setLinearFactor(btVector3(k & kFreezePositionX ? 0 : 1, k & kFreezePositionY ? 0 : 1,
                                    k & kFreezePositionZ ? 0 : 1));
        r.setAngularFactor(btVector3(k & kFreezeRotationX ? 0 : 1, k & kFreezeRotationY ? 0 : 1,
                                     k & kFreezeRotationZ ? 0 : 1));
        impl_->dyn.addRigidBody(&r, btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
        if (!body->useGravity) r.setGravity(btVector3(0, 0, 0));
        if (!body->isKinematic) {
            r.setLinearVelocity(toBt(body->velocity_) * r.getLinearFactor());
            r.setAngularVelocity(toBt(body->angularVelocity_) * r.getAngularFactor());
        }
        body->body_ = &r;
        body->builtMass_ = body->mass;
        body->builtDrag_ = body->drag;
        body->builtAngularDrag_ = body->angularDrag;
        body->builtGravity_ = body->useGravity;
        body->builtKinematic_ = body->isKinematic;
        body->builtConstraints_ = body->constraints;
        for (const RigidBody::Push& p : body->pending_) body->apply(p);
        body->pending_.clear();
    }

    for (std::size_t i = 0; i < e.colliders.size(); ++i) {
        Collider* c = e.colliders[i];
        if (body && !c->isTrigger) continue;  // moves with the body (or is a mesh left out of it)
        auto o = std::make_unique<btCollisionObject>();
        o->setCollisionShape(c->shape_.get());
        o->setUserPointer(&e);
        o->setUserIndex(kStandalone);
        o->setUserIndex2(static_cast<int>(i));
        int flags = o->getCollisionFlags();
        if (c->isTrigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
        if (e.moving()) {
            // Follows a body or a controller: kept awake so its bounds follow it.
            flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
            o->setActivationState(DISABLE_DEACTIVATION);
        } else {
            flags |= btCollisionObject::CF_STATIC_OBJECT;
            o->setActivationState(ISLAND_SLEEPING);
        }
        o->setCollisionFlags(flags);
        o->setWorldTransform(c->worldTransform());
        impl_->dyn.addCollisionObject(o.get(), btBroadphaseProxy::DefaultFilter,
                                      btBroadphaseProxy::AllFilter);
        c->standalone_ = std::move(o);
    }
}

void PhysicsWorld::buildPending() {
    // Rebuilding never marks anything dirty, so the list stays as it is while it is walked.
    for (SceneObject* object : impl_->pending) {
        auto it = impl_->entries.find(object);
        if (it == impl_->entries.end()) continue;
        Entry& e = *it->second;
        e.pending = false;
        if (e.dirty) rebuild(e);
    }
    impl_->pending.clear();
}

}  // namespace gm
