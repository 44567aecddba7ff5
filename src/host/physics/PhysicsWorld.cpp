#include "host/physics/PhysicsWorld.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <memory_resource>
#include <string>
#include <unordered_map>

#include <glm/trigonometric.hpp>

#include "host/core/SceneObject.h"
#include "host/physics/BulletMath.h"
#include "host/physics/CharacterController.h"
#include "host/physics/Collider.h"
#include "host/physics/PhysicsSettings.h"
#include "host/physics/RigidBody.h"

namespace gm {

using detail::toBt;
using detail::toGlm;

namespace {

// What a Bullet object is, told by its user index. Its user pointer is the PhysicsWorld::Entry of
// its scene object either way; a standalone object's user index 2 is its collider's place in
// Entry::colliders (colliders are only appended while their objects exist).
constexpr int kStandalone = 1;  // one collider: static geometry, a trigger, a controller
constexpr int kBody = 2;        // a rigid body: its one solid collider, or a compound of them

// Contact points further apart than this (metres) do not count as touching: Bullet keeps points a
// little beyond contact to make resting contacts stable.
constexpr float kTouchDistance = 0.01f;

std::uint64_t keyOf(const Component& c) {
    const HandleId id = c.handleId();
    return (std::uint64_t{id.index} << 32) | id.generation;
}

struct PairKey {
    std::uint64_t lo, hi;
    bool operator==(const PairKey&) const = default;
};
struct PairKeyHash {
    std::size_t operator()(const PairKey& k) const { return std::hash<std::uint64_t>()(k.lo * 0x9E3779B97F4A7C15ull ^ k.hi); }
};
PairKey pairKey(const Collider& a, const Collider& b) {
    const std::uint64_t ka = keyOf(a), kb = keyOf(b);
    return ka < kb ? PairKey{ka, kb} : PairKey{kb, ka};
}

enum EventKind : int { kEnter, kStay, kExit, kBegin };

bool isTriggerObject(const btCollisionObject* o) {
    return (o->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE) != 0;
}

}  // namespace

struct PhysicsWorld::Entry {
    SceneObject* object = nullptr;
    std::vector<Collider*> colliders;  // registered, in the order they were enabled
    RigidBody* body = nullptr;         // registered
    CharacterController* controller = nullptr;
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btDefaultMotionState> motion;
    std::unique_ptr<btRigidBody> rigid;
    std::vector<Collider*> children;  // compound child index -> collider
    bool dirty = true;     // to be rebuilt
    bool pending = false;  // listed in Impl::pending
    int layer = 0;
    glm::vec3 position{0};  // pose last seen on the object or written to it
    glm::quat rotation{1, 0, 0, 0};
    glm::vec3 stepVelocity{0};  // linear velocity as the step began, for collision reports
    // Where the Bullet body sits in the object's (scaled) frame: the centre of its one collider, or
    // the origin for a compound.
    glm::vec3 bodyOffset{0};

    bool moving() const { return body != nullptr || controller != nullptr; }
    bool dynamic() const { return rigid && !body->isKinematic; }
    btTransform bodyPose(glm::vec3 objectPosition, glm::quat objectRotation) const {
        return btTransform(toBt(objectRotation), toBt(objectPosition + objectRotation * bodyOffset));
    }
};

struct PhysicsWorld::Impl final : btOverlapFilterCallback {
    Impl() {
        dyn.setGravity(btVector3(0, -9.81f, 0));
        dyn.getPairCache()->setOverlapFilterCallback(this);
        dyn.setForceUpdateAllAabbs(false);  // static geometry is updated only when it moves
        std::fill(std::begin(matrix), std::end(matrix), kAllLayers);
        std::fill(std::begin(codeMatrix), std::end(codeMatrix), kAllLayers);
    }

    // Which pairs Bullet considers at all: never two colliders of one object, never two sides that
    // both stand still, only layers that collide; a controller meets static solid geometry only
    // through its own sweeps.
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        const auto* a = static_cast<const btCollisionObject*>(p0->m_clientObject);
        const auto* b = static_cast<const btCollisionObject*>(p1->m_clientObject);
        const Entry* ea = entryOf(a);
        const Entry* eb = entryOf(b);
        if (!ea || !eb || ea == eb) return false;
        if (!ea->moving() && !eb->moving()) return false;
        if (!isTriggerObject(a) && !isTriggerObject(b)) {
            if (ea->controller && isController(a) && !eb->body) return false;
            if (eb->controller && isController(b) && !ea->body) return false;
        }
        return (matrix[ea->layer] >> eb->layer) & 1u;
    }

    static bool isController(const btCollisionObject* o) {
        return o->getUserIndex() == kStandalone && colliderOf(o, 0) == entryOf(o)->controller;
    }

    // The body a hit Bullet object moves with: what Collider::attachedRigidBody says, without
    // searching the object's components (a crowd's rays ask it a thousand times a frame).
    static RigidBody* bodyOf(const btCollisionObject* o) {
        return o->getUserIndex() == kBody ? entryOf(o)->body : nullptr;
    }

    static const Entry* entryOf(const btCollisionObject* o) {
        return o->getUserIndex() == kBody || o->getUserIndex() == kStandalone ? static_cast<const Entry*>(o->getUserPointer())
                                                                              : nullptr;
    }

    // The collider a contact or hit on a Bullet object belongs to: a standalone object is one
    // collider, a body's compound has one per child.
    static Collider* colliderOf(const btCollisionObject* o, int childIndex) {
        const Entry* e = entryOf(o);
        if (!e) return nullptr;
        if (o->getUserIndex() == kStandalone) return e->colliders[static_cast<std::size_t>(o->getUserIndex2())];
        if (e->children.empty()) return nullptr;
        if (childIndex < 0 || childIndex >= static_cast<int>(e->children.size())) return e->children.front();
        return e->children[static_cast<std::size_t>(childIndex)];
    }

    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld dyn{&dispatcher, &broadphase, &solver, &config};
    std::uint32_t matrix[kLayerCount];      // in force; bit b of matrix[a]: layers a and b collide
    std::uint32_t codeMatrix[kLayerCount];  // as setLayerCollision left it
    std::vector<PhysicsSettings*> settings;  // enabled, in the order they were enabled
    std::unordered_map<SceneObject*, std::unique_ptr<Entry>> entries;
    std::vector<SceneObject*> pending;  // objects whose entries are to be rebuilt

    // Pairs touching as of the last step.
    struct Pair {
        ComponentRef a, b;
        bool trigger = false;
        std::uint64_t lastStep = 0;
        std::uint64_t beganStep = 0;
        std::size_t event = 0;  // its enter or begin in `events`, during the step it began
    };
    // A crowd's pairs begin and end every step: a pool keeps their nodes from the heap.
    std::pmr::unsynchronized_pool_resource pairMemory;
    std::pmr::unordered_map<PairKey, Pair, PairKeyHash> pairs{&pairMemory};

    struct RawContact {
        glm::vec3 point;
        glm::vec3 normalTowardsA;
    };
    struct Event {
        int kind;  // EventKind
        PairKey key;
        ComponentRef a, b;
        std::vector<RawContact> contacts;
        glm::vec3 relativeVelocity{0};  // a's minus b's
    };
    // The step's events are events[0, eventCount): slots are reused from step to step, so that
    // their contact lists keep their room.
    std::vector<Event> events;
    std::size_t eventCount = 0;
    Event& addEvent(int kind, const PairKey& key, const ComponentRef& a, const ComponentRef& b) {
        if (eventCount == events.size()) events.emplace_back();
        Event& ev = events[eventCount++];
        ev.kind = kind;
        ev.key = key;
        ev.a = a;
        ev.b = b;
        ev.contacts.clear();
        ev.relativeVelocity = glm::vec3(0);
        return ev;
    }
    Collision delivered;  // what a collision hook receives, refilled for each (its list keeps its room)
};

// ---- life --------------------------------------------------------------------------------------

PhysicsWorld::PhysicsWorld(Host& host) : host_(host), impl_(std::make_unique<Impl>()) {
    if (current_) host_.log().error("a second physics world was made; PhysicsWorld::current() stays the first");
    else current_ = this;
    host_.addSystem(this);
    // Colliders and bodies enabled before the world existed.
    for (SceneObject* o : host_.objectsInSceneOrder()) {
        if (!o->activeInHierarchy()) continue;
        for (Component* c : o->components()) {
            if (!c->isActiveAndEnabled()) continue;
            if (auto* col = dynamic_cast<Collider*>(c)) add(*col);
            else if (auto* body = dynamic_cast<RigidBody*>(c)) add(*body);
            else if (auto* settings = dynamic_cast<PhysicsSettings*>(c)) add(*settings);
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

btDiscreteDynamicsWorld& PhysicsWorld::bulletWorld() { return impl_->dyn; }

glm::vec3 PhysicsWorld::gravity() const { return toGlm(impl_->dyn.getGravity()); }

void PhysicsWorld::setGravity(glm::vec3 g) {
    impl_->dyn.setGravity(toBt(g));
    for (auto& [object, e] : impl_->entries) setDirty(*e);  // bodies take the world's gravity when added
}

void PhysicsWorld::setLayerCollision(int a, int b, bool collide) {
    if (a < 0 || b < 0 || a >= kLayerCount || b >= kLayerCount) {
        host_.log().error("setLayerCollision: layers are 0 to 31, not " + std::to_string(a) + " and " + std::to_string(b));
        return;
    }
    auto set = [&](int x, int y) {
        if (collide) impl_->codeMatrix[x] |= 1u << y;
        else impl_->codeMatrix[x] &= ~(1u << y);
    };
    set(a, b);
    set(b, a);
    updateMatrix();
}

void PhysicsWorld::add(PhysicsSettings& s) {
    impl_->settings.push_back(&s);
    updateMatrix();
}

void PhysicsWorld::remove(PhysicsSettings& s) {
    std::erase(impl_->settings, &s);
    updateMatrix();
}

void PhysicsWorld::updateMatrix() {
    bool changed = false;
    for (int a = 0; a < kLayerCount; ++a) {
        std::uint32_t row = impl_->codeMatrix[a];
        for (const PhysicsSettings* s : impl_->settings) row &= ~s->ignoredMask()[a];
        changed |= row != impl_->matrix[a];
        impl_->matrix[a] = row;
    }
    // Existing pairs were admitted under the old matrix.
    if (changed)
        for (auto& [object, e] : impl_->entries) setDirty(*e);
}

bool PhysicsWorld::layersCollide(int a, int b) const {
    if (a < 0 || b < 0 || a >= kLayerCount || b >= kLayerCount) return false;
    return (impl_->matrix[a] >> b) & 1u;
}

// ---- membership ----------------------------------------------------------------------------------

void PhysicsWorld::add(Collider& c) {
    auto& slot = impl_->entries[&c.object()];
    if (!slot) {
        slot = std::make_unique<Entry>();
        slot->object = &c.object();
    }
    Entry& e = *slot;
    // Built at the next sync, from the fields as they are then (they are often set after adding).
    c.shape_.reset();
    c.registered_ = true;
    e.colliders.push_back(&c);
    if (auto* cc = dynamic_cast<CharacterController*>(&c)) e.controller = cc;
    setDirty(e);
}

void PhysicsWorld::add(RigidBody& b) {
    auto& slot = impl_->entries[&b.object()];
    if (!slot) {
        slot = std::make_unique<Entry>();
        slot->object = &b.object();
    }
    b.registered_ = true;
    slot->body = &b;
    setDirty(*slot);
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
    if (it != impl_->entries.end()) {
        Entry& e = *it->second;
        teardown(e);
        std::erase(e.colliders, &c);
        if (e.controller == &c) e.controller = nullptr;
        setDirty(e);
        forget(e);
    }
    // Every trigger this collider was in, or that it was, reports exit now, while it still exists.
    std::vector<std::pair<ComponentRef, ComponentRef>> exits;
    const std::uint64_t self = keyOf(c);
    for (auto p = impl_->pairs.begin(); p != impl_->pairs.end();) {
        if (p->first.lo == self || p->first.hi == self) {
            if (p->second.trigger) exits.emplace_back(p->second.a, p->second.b);
            p = impl_->pairs.erase(p);
        } else {
            ++p;
        }
    }
    for (auto& [a, b] : exits) deliverTrigger(kExit, a, b);
}

// ---- the step -----------------------------------------------------------------------------------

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
                host_.log().error(e.object->path() + ": a MeshCollider cannot move with a dynamic RigidBody; left out");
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
        r.setLinearFactor(btVector3(k & kFreezePositionX ? 0 : 1, k & kFreezePositionY ? 0 : 1, k & kFreezePositionZ ? 0 : 1));
        r.setAngularFactor(btVector3(k & kFreezeRotationX ? 0 : 1, k & kFreezeRotationY ? 0 : 1, k & kFreezeRotationZ ? 0 : 1));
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
        impl_->dyn.addCollisionObject(o.get(), btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
        c->standalone_ = std::move(o);
    }
}

void PhysicsWorld::placeStandalones(Entry& e) {
    for (Collider* c : e.colliders) {
        if (!c->standalone_) continue;
        c->standalone_->setWorldTransform(c->worldTransform());
        impl_->dyn.updateSingleAabb(c->standalone_.get());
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

void PhysicsWorld::sync() {
    buildPending();
    for (auto& [object, ep] : impl_->entries) {
        Entry& e = *ep;
        if (e.object->layer() != e.layer) e.dirty = true;
        if (RigidBody* b = e.body; b && e.rigid &&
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
    const bool moved = glm::dot(shift, shift) > 1e-12f || std::abs(glm::dot(rotation, e.rotation)) < 1 - 1e-7f;
    e.position = position;
    e.rotation = rotation;
    if (body) {
        const btTransform pose = e.bodyPose(position, rotation);
        if (body->isKinematic) {
            e.motion->setWorldTransform(pose);  // Bullet derives the kinematic velocity from this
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

void PhysicsWorld::fixedStep() {
    sync();
    impl_->dyn.stepSimulation(static_cast<btScalar>(Clock::kFixedDeltaTime), 0);
    ++steps_;
    for (auto& [object, e] : impl_->entries) pullPose(*e);
    gatherEvents();
    deliverEvents();
}

void PhysicsWorld::gatherEvents() {
    Impl& m = *impl_;
    const std::uint64_t step = steps_;
    const int manifolds = m.dispatcher.getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
        btPersistentManifold* pm = m.dispatcher.getManifoldByIndexInternal(i);
        const btCollisionObject* oa = pm->getBody0();
        const btCollisionObject* ob = pm->getBody1();
        const bool trigger = isTriggerObject(oa) || isTriggerObject(ob);
        for (int j = 0; j < pm->getNumContacts(); ++j) {
            const btManifoldPoint& pt = pm->getContactPoint(j);
            if (pt.getDistance() > kTouchDistance) continue;
            Collider* ca = Impl::colliderOf(oa, pt.m_index0);
            Collider* cb = Impl::colliderOf(ob, pt.m_index1);
            if (!ca || !cb || ca == cb) continue;
            const PairKey key = pairKey(*ca, *cb);
            auto [it, inserted] = m.pairs.try_emplace(key);
            Impl::Pair& p = it->second;
            if (inserted) {
                p.a = ComponentRef(ca);
                p.b = ComponentRef(cb);
                p.trigger = trigger;
                p.beganStep = step;
                p.event = m.eventCount;
                Impl::Event& ev = m.addEvent(trigger ? kEnter : kBegin, key, p.a, p.b);
                if (!trigger) {
                    const Entry* ea = Impl::entryOf(p.a.get() == ca ? oa : ob);
                    const Entry* eb = Impl::entryOf(p.a.get() == ca ? ob : oa);
                    ev.relativeVelocity = (ea ? ea->stepVelocity : glm::vec3(0)) - (eb ? eb->stepVelocity : glm::vec3(0));
                }
            } else if (p.lastStep != step && p.trigger) {
                m.addEvent(kStay, key, p.a, p.b);
            }
            if (!p.trigger && p.beganStep == step) {
                // A contact that began this step: its points, as seen by the pair's first collider.
                const glm::vec3 nOnB = glm::normalize(toGlm(pt.m_normalWorldOnB));  // from b's surface towards a
                const glm::vec3 point = (toGlm(pt.getPositionWorldOnA()) + toGlm(pt.getPositionWorldOnB())) * 0.5f;
                m.events[p.event].contacts.push_back({point, p.a.get() == ca ? nOnB : -nOnB});
            }
            p.lastStep = step;
        }
    }
    for (auto it = m.pairs.begin(); it != m.pairs.end();) {
        if (it->second.lastStep != step) {
            if (it->second.trigger) m.addEvent(kExit, it->first, it->second.a, it->second.b);
            it = m.pairs.erase(it);
        } else {
            ++it;
        }
    }
}

void PhysicsWorld::deliverTrigger(int kind, const ComponentRef& aRef, const ComponentRef& bRef) {
    auto deliverOne = [&](Collider& to, Collider& other) {
        switch (kind) {
            case kEnter: host_.deliverTriggerEnter(to.object(), other); break;
            case kStay: host_.deliverTriggerStay(to.object(), other); break;
            default: host_.deliverTriggerExit(to.object(), other); break;
        }
    };
    // Each side is looked up again before it is told: the first hook may have destroyed the other.
    if (auto* a = static_cast<Collider*>(aRef.get()))
        if (auto* b = static_cast<Collider*>(bRef.get())) deliverOne(*a, *b);
    if (auto* a = static_cast<Collider*>(aRef.get()))
        if (auto* b = static_cast<Collider*>(bRef.get())) deliverOne(*b, *a);
}

void PhysicsWorld::deliverEvents() {
    Impl& m = *impl_;
    // Hooks may enable, disable or destroy colliders: an exit delivered that way drops the pair, so
    // its pending enter or stay is skipped; nothing delivered here adds events.
    for (std::size_t i = 0; i < m.eventCount; ++i) {
        Impl::Event& ev = m.events[i];
        if (ev.kind == kEnter || ev.kind == kStay) {
            if (!m.pairs.contains(ev.key)) continue;
            deliverTrigger(ev.kind, ev.a, ev.b);
        } else if (ev.kind == kExit) {
            deliverTrigger(ev.kind, ev.a, ev.b);
        } else {
            for (int side = 0; side < 2; ++side) {
                auto* self = static_cast<Collider*>((side == 0 ? ev.a : ev.b).get());
                auto* other = static_cast<Collider*>((side == 0 ? ev.b : ev.a).get());
                if (!self || !other) break;
                Collision& c = m.delivered;
                c.collider = other;
                c.rigidBody = other->attachedRigidBody();
                c.relativeVelocity = side == 0 ? ev.relativeVelocity : -ev.relativeVelocity;
                c.contacts.clear();
                for (const auto& rc : ev.contacts)
                    c.contacts.push_back({rc.point, side == 0 ? rc.normalTowardsA : -rc.normalTowardsA});
                host_.deliverCollisionEnter(self->object(), c);
            }
        }
    }
    m.eventCount = 0;
}

// ---- queries -------------------------------------------------------------------------------------

namespace {

struct QueryFilter {
    std::uint32_t layerMask = PhysicsWorld::kAllLayers;
    bool triggers = false;
    const void* ignoreEntry = nullptr;  // the querying controller's own object
};

}  // namespace

struct PhysicsWorld::Query {
    static bool accepts(const QueryFilter& f, const btCollisionObject* o) {
        if (!f.triggers && isTriggerObject(o)) return false;
        const Entry* e = PhysicsWorld::Impl::entryOf(o);
        if (!e || e == f.ignoreEntry) return false;
        return (f.layerMask >> e->layer) & 1u;
    }

    struct ClosestRay final : btCollisionWorld::ClosestRayResultCallback {
        ClosestRay(const btVector3& from, const btVector3& to, QueryFilter f) : ClosestRayResultCallback(from, to), filter(f) {}
        bool needsCollision(btBroadphaseProxy* proxy) const override {
            return accepts(filter, static_cast<const btCollisionObject*>(proxy->m_clientObject));
        }
        btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
            child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
            return ClosestRayResultCallback::addSingleResult(r, normalInWorldSpace);
        }
        QueryFilter filter;
        int child = -1;
    };

    struct AllRays final : btCollisionWorld::RayResultCallback {
        explicit AllRays(QueryFilter f) : filter(f) {}
        bool needsCollision(btBroadphaseProxy* proxy) const override {
            return accepts(filter, static_cast<const btCollisionObject*>(proxy->m_clientObject));
        }
        btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
            const btCollisionObject* o = r.m_collisionObject;
            const btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal : o->getWorldTransform().getBasis() * r.m_hitNormalLocal;
            hits.push_back({o, r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1, r.m_hitFraction, n});
            m_collisionObject = o;
            return m_closestHitFraction;  // keep looking at everything along the ray
        }
        struct Hit {
            const btCollisionObject* object;
            int child;
            float fraction;
            btVector3 normal;
        };
        QueryFilter filter;
        std::vector<Hit> hits;
    };

    struct ClosestSweep final : btCollisionWorld::ClosestConvexResultCallback {
        ClosestSweep(const btVector3& from, const btVector3& to, QueryFilter f)
            : ClosestConvexResultCallback(from, to), filter(f), direction((to - from).normalized()) {}
        bool needsCollision(btBroadphaseProxy* proxy) const override {
            return accepts(filter, static_cast<const btCollisionObject*>(proxy->m_clientObject));
        }
        btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
            const btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                                   : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
            // A surface the sweep is already leaving does not stop it.
            if (n.dot(direction) > -1e-4f) return m_closestHitFraction;
            child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
            return ClosestConvexResultCallback::addSingleResult(r, normalInWorldSpace);
        }
        QueryFilter filter;
        btVector3 direction;
        int child = -1;
    };
};

std::optional<RaycastHit> PhysicsWorld::raycast(glm::vec3 origin, glm::vec3 direction, float maxDistance,
                                                std::uint32_t layerMask, QueryTriggers triggers) {
    const float length = glm::length(direction);
    if (!(length > kDegenerateLength) || !(maxDistance > 0)) return std::nullopt;
    buildPending();
    const glm::vec3 dir = direction / length;
    const float distance = std::min(maxDistance, kMaxQueryDistance);
    const btVector3 from = toBt(origin), to = toBt(origin + dir * distance);
    Query::ClosestRay cb(from, to, {layerMask, triggers == QueryTriggers::Collide, nullptr});
    impl_->dyn.rayTest(from, to, cb);
    if (!cb.hasHit()) return std::nullopt;
    Collider* c = Impl::colliderOf(cb.m_collisionObject, cb.child);
    if (!c) return std::nullopt;
    return RaycastHit{c, Impl::bodyOf(cb.m_collisionObject), toGlm(cb.m_hitPointWorld),
                      glm::normalize(toGlm(cb.m_hitNormalWorld)), cb.m_closestHitFraction * distance};
}

std::vector<RaycastHit> PhysicsWorld::raycastAll(glm::vec3 origin, glm::vec3 direction, float maxDistance,
                                                 std::uint32_t layerMask, QueryTriggers triggers) {
    std::vector<RaycastHit> out;
    const float length = glm::length(direction);
    if (!(length > kDegenerateLength) || !(maxDistance > 0)) return out;
    buildPending();
    const glm::vec3 dir = direction / length;
    const float distance = std::min(maxDistance, kMaxQueryDistance);
    Query::AllRays cb({layerMask, triggers == QueryTriggers::Collide, nullptr});
    impl_->dyn.rayTest(toBt(origin), toBt(origin + dir * distance), cb);
    std::sort(cb.hits.begin(), cb.hits.end(), [](const auto& x, const auto& y) { return x.fraction < y.fraction; });
    for (const auto& h : cb.hits) {
        Collider* c = Impl::colliderOf(h.object, h.child);
        if (!c || std::any_of(out.begin(), out.end(), [&](const RaycastHit& r) { return r.collider == c; })) continue;
        const float d = h.fraction * distance;
        out.push_back({c, Impl::bodyOf(h.object), origin + dir * d, glm::normalize(toGlm(h.normal)), d});
    }
    return out;
}

std::optional<RaycastHit> PhysicsWorld::sphereCast(glm::vec3 origin, float radius, glm::vec3 direction,
                                                   float maxDistance, std::uint32_t layerMask, QueryTriggers triggers) {
    const float length = glm::length(direction);
    if (!(length > kDegenerateLength) || !(maxDistance > 0) || !(radius > 0)) return std::nullopt;
    buildPending();
    const glm::vec3 dir = direction / length;
    const float distance = std::min(maxDistance, kMaxQueryDistance);
    btSphereShape sphere(radius);
    const btTransform from(btQuaternion::getIdentity(), toBt(origin));
    const btTransform to(btQuaternion::getIdentity(), toBt(origin + dir * distance));
    Query::ClosestSweep cb(from.getOrigin(), to.getOrigin(), {layerMask, triggers == QueryTriggers::Collide, nullptr});
    impl_->dyn.convexSweepTest(&sphere, from, to, cb);
    if (!cb.hasHit()) return std::nullopt;
    Collider* c = Impl::colliderOf(cb.m_hitCollisionObject, cb.child);
    if (!c) return std::nullopt;
    return RaycastHit{c, Impl::bodyOf(cb.m_hitCollisionObject), toGlm(cb.m_hitPointWorld),
                      glm::normalize(toGlm(cb.m_hitNormalWorld)), cb.m_closestHitFraction * distance};
}

// ---- character controller ------------------------------------------------------------------------

namespace {

struct Penetration final : btCollisionWorld::ContactResultCallback {
    Penetration(QueryFilter f, const btCollisionObject* me) : filter(f), self(me) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override;
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                             const btCollisionObjectWrapper*, int, int) override {
        const float depth = -cp.getDistance();
        if (depth <= 1e-4f) return 0;
        const float sign = w0->getCollisionObject() == self ? 1.0f : -1.0f;  // the normal points from b to a
        push += cp.m_normalWorldOnB * (sign * depth);
        ++count;
        return 0;
    }
    QueryFilter filter;
    const btCollisionObject* self;
    btVector3 push{0, 0, 0};
    int count = 0;
};

}  // namespace

bool Penetration::needsCollision(btBroadphaseProxy* proxy) const {
    return PhysicsWorld::Query::accepts(filter, static_cast<const btCollisionObject*>(proxy->m_clientObject));
}

// Collide-and-slide in three passes, each a swept capsule: up (the rising part of the move plus the
// step offset when moving sideways), sideways (sliding horizontally along what it meets), down (the
// falling part plus the lift), landing on walkable ground or taking the lift back. A slope is
// climbed as a run of small steps, so one move may climb at most stepOffset on it.
std::uint32_t PhysicsWorld::moveController(CharacterController& cc, glm::vec3 d) {
    buildPending();
    auto it = impl_->entries.find(&cc.object());
    if (it == impl_->entries.end() || !cc.standalone_) return kCollidedNone;
    Entry& e = *it->second;
    btCollisionObject& body = *cc.standalone_;
    auto* shape = static_cast<btConvexShape*>(cc.shape_.get());
    const QueryFilter filter{impl_->matrix[e.layer], false, &e};
    const float skin = std::max(cc.skinWidth, 1e-3f);
    const float minWalkNormalY = std::cos(glm::radians(std::clamp(cc.slopeLimit, 0.0f, 90.0f)));
    const glm::vec3 start = toGlm(cc.worldTransform().getOrigin());
    glm::vec3 pos = start;
    cc.hits_.clear();
    std::uint32_t flags = kCollidedNone;

    // Out of anything it overlaps (something moved into it, or it was placed there).
    for (int i = 0; i < 4; ++i) {
        body.setWorldTransform(btTransform(btQuaternion::getIdentity(), toBt(pos)));
        Penetration pen(filter, &body);
        impl_->dyn.contactTest(&body, pen);
        if (pen.count == 0) break;
        pos += toGlm(pen.push) / static_cast<float>(pen.count);
    }

    struct Sweep {
        bool hit = false;
        float travel = 0;
        glm::vec3 normal{0};
        glm::vec3 point{0};
        Collider* collider = nullptr;
    };
    // Probes a little beyond the move so that a surface within the skin counts as touched.
    auto sweep = [&](glm::vec3 from, glm::vec3 delta) {
        Sweep out;
        const float len = glm::length(delta);
        if (len < 1e-6f) return out;
        const glm::vec3 dir = delta / len;
        const float probe = len + 2 * skin;
        const btVector3 a = toBt(from), b = toBt(from + dir * probe);
        Query::ClosestSweep cb(a, b, filter);
        impl_->dyn.convexSweepTest(shape, btTransform(btQuaternion::getIdentity(), a),
                                   btTransform(btQuaternion::getIdentity(), b), cb);
        out.travel = len;
        if (!cb.hasHit()) return out;
        out.hit = true;
        out.travel = std::clamp(cb.m_closestHitFraction * probe - skin, 0.0f, len);
        out.normal = glm::normalize(toGlm(cb.m_hitNormalWorld));
        out.point = toGlm(cb.m_hitPointWorld);
        out.collider = Impl::colliderOf(cb.m_hitCollisionObject, cb.child);
        return out;
    };
    // The rounded bottom coming down on the edge of a ledge meets it at a slant: what counts is the
    // top just beyond the edge. On a steep slope that is the slope again.
    auto onWalkableEdge = [&](glm::vec3 point, glm::vec3 centre) {
        glm::vec3 beyond{point.x - centre.x, 0, point.z - centre.z};
        if (glm::length(beyond) < 1e-4f) return false;
        const glm::vec3 probe = point + glm::normalize(beyond) * 0.02f + glm::vec3(0, 0.05f, 0);
        const btVector3 a = toBt(probe), b = toBt(probe - glm::vec3(0, 0.15f, 0));
        Query::ClosestRay ray(a, b, filter);
        impl_->dyn.rayTest(a, b, ray);
        // The top must be level with the point met: a point lower down lies on the ledge's face.
        return ray.hasHit() && ray.m_hitNormalWorld.normalized().y() >= minWalkNormalY &&
               ray.m_hitPointWorld.y() - point.y < 0.01f;
    };
    auto note = [&](const Sweep& h, glm::vec3 dir, float len) {
        if (h.collider) cc.hits_.push_back({ComponentRef(h.collider), h.point, h.normal, dir, len});
    };

    const float rise = std::max(d.y, 0.0f);
    const float fall = std::max(-d.y, 0.0f);
    const glm::vec3 side{d.x, 0, d.z};
    const glm::vec3 from = pos;

    // One try of the three passes with the given step lift. Reports whether it ended standing on a
    // surface too steep to walk after lifting: then the step is taken back and tried without lift,
    // or the lift would let it creep up steep slopes.
    auto attempt = [&](float lift) {
        pos = from;
        flags = kCollidedNone;
        cc.hits_.clear();
        float raised = 0;
        if (rise + lift > 0) {
            const Sweep h = sweep(pos, {0, rise + lift, 0});
            pos.y += h.travel;
            raised = h.travel;
            if (h.hit && rise > 0 && h.travel < rise) {
                flags |= kCollidedAbove;
                note(h, {0, 1, 0}, rise);
            }
        }

        glm::vec3 remaining = side;
        for (int i = 0; i < 4; ++i) {
            const float len = glm::length(remaining);
            if (len < 1e-6f) break;
            const glm::vec3 dir = remaining / len;
            const Sweep h = sweep(pos, remaining);
            pos += dir * h.travel;
            if (!h.hit) break;
            note(h, dir, len);
            // Whatever it meets sideways it slides along, never up: slopes and ledges are climbed by
            // the lift and the down pass, which checks where it lands. Sliding up the slanted normal
            // the rounded bottom meets at a ledge's edge would climb any ledge.
            flags |= h.normal.y < -0.5f ? kCollidedAbove : kCollidedSides;
            glm::vec3 left = dir * (len - h.travel);
            glm::vec3 across{h.normal.x, 0, h.normal.z};
            if (glm::length(across) > 1e-6f) {
                across = glm::normalize(across);
                left -= across * glm::dot(left, across);
            } else {
                left = glm::vec3(0);
            }
            remaining = left;
        }

        const float stepBack = std::max(raised - rise, 0.0f);
        const float drop = fall + stepBack;
        if (drop > 0) {
            const Sweep h = sweep(pos, {0, -drop, 0});
            pos.y -= h.travel;
            if (h.hit) {
                const bool walkable = h.normal.y >= minWalkNormalY || onWalkableEdge(h.point, pos);
                flags |= walkable ? kCollidedBelow : kCollidedSides;
                note(h, {0, -1, 0}, drop);
                return !walkable && stepBack > 0;
            }
        }
        return false;
    };
    const float lift = glm::length(side) > 1e-6f ? std::max(cc.stepOffset, 0.0f) : 0.0f;
    if (attempt(lift)) attempt(0);

    Transform& t = cc.transform();
    t.setPosition(pos - cc.centre);
    e.position = t.position();
    e.rotation = t.rotation();
    body.setWorldTransform(btTransform(btQuaternion::getIdentity(), toBt(pos)));
    impl_->dyn.updateSingleAabb(&body);
    const double dt = host_.clock().deltaTime();
    cc.velocity_ = dt > 0 ? (pos - start) / static_cast<float>(dt) : glm::vec3(0);
    return flags;
}

}  // namespace gm
