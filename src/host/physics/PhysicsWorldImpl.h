#pragma once
// What the physics world's source files share and nothing else sees: the bookkeeping entry of each
// scene object, the Bullet objects with the layer matrix and the touching pairs (Impl), and how a
// Bullet object is told apart. Each touching pair is listed in the entries of both its objects, so
// that a collider leaving finds its own pairs without looking at anyone else's. The world is split
// into files by job (layers, bodies, poses, events, queries, the character controller); all of them
// work on these.

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cstdint>
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <memory>
#include <memory_resource>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

#include "host/core/Component.h"
#include "host/core/SceneObject.h"
#include "host/physics/BulletMath.h"
#include "host/physics/CharacterController.h"
#include "host/physics/Collider.h"
#include "host/physics/Collision.h"
#include "host/physics/PhysicsWorld.h"
#include "host/physics/PhysicsWorldPairCache.h"
#include "host/physics/RigidBody.h"

namespace gm {

namespace detail {

// What a Bullet object is, told by its user index. Its user pointer is the PhysicsWorld::Entry of
// its scene object either way; a standalone object's user index 2 is its collider's place in
// Entry::colliders (colliders are only appended while their objects exist).
inline constexpr int kStandalone = 1;  // one collider: static geometry, a trigger, a controller
inline constexpr int kBody = 2;        // a rigid body: its one solid collider, or a compound of them

inline std::uint64_t keyOf(const Component& c) {
    const HandleId id = c.handleId();
    return (std::uint64_t{id.index} << 32) | id.generation;
}

struct PairKey {
    std::uint64_t lo, hi;
    bool operator==(const PairKey&) const = default;
};
struct PairKeyHash {
    std::size_t operator()(const PairKey& k) const {
        return std::hash<std::uint64_t>()(k.lo * 0x9E3779B97F4A7C15ull ^ k.hi);
    }
};
inline PairKey pairKey(const Collider& a, const Collider& b) {
    const std::uint64_t ka = keyOf(a), kb = keyOf(b);
    return ka < kb ? PairKey{ka, kb} : PairKey{kb, ka};
}

enum EventKind : int { kEnter, kStay, kExit, kBegin };

// Two colliders touching as of the last step. It lives in Impl::pairs and is listed in the pair
// lists of both colliders' entries (never one entry twice: colliders of one object never meet).
struct TouchingPair;
using PairNode = std::pair<const PairKey, TouchingPair>;
using PairList = std::vector<PairNode*>;
struct TouchingPair {
    ComponentRef a, b;
    bool trigger = false;
    std::uint64_t lastStep = 0;
    std::uint64_t beganStep = 0;
    std::size_t event = 0;        // its enter or begin in `events`, during the step it began
    PairList* lists[2] = {};      // the pair lists of a's and of b's entry
    std::uint32_t slots[2] = {};  // its place in each
};

inline bool isTriggerObject(const btCollisionObject* o) {
    return (o->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE) != 0;
}

}  // namespace detail

struct PhysicsWorld::Entry {
    SceneObject* object = nullptr;
    std::vector<Collider*> colliders;  // registered, in the order they were enabled
    RigidBody* body = nullptr;         // registered
    CharacterController* controller = nullptr;
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btDefaultMotionState> motion;
    std::unique_ptr<btRigidBody> rigid;
    std::vector<Collider*> children;  // compound child index -> collider
    bool dirty = true;                // to be rebuilt
    bool pending = false;             // listed in Impl::pending
    int layer = 0;
    glm::vec3 position{0};  // pose last seen on the object or written to it
    glm::quat rotation{1, 0, 0, 0};
    glm::vec3 stepVelocity{0};  // linear velocity as the step began, for collision reports
    // Where the Bullet body sits in the object's (scaled) frame: the centre of its one collider, or
    // the origin for a compound.
    glm::vec3 bodyOffset{0};
    detail::PairList pairs;  // the touching pairs its colliders are in

    bool moving() const { return body != nullptr || controller != nullptr; }
    bool dynamic() const { return rigid && !body->isKinematic; }
    btTransform bodyPose(glm::vec3 objectPosition, glm::quat objectRotation) const {
        return btTransform(detail::toBt(objectRotation),
                           detail::toBt(objectPosition + objectRotation * bodyOffset));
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
        if (!detail::isTriggerObject(a) && !detail::isTriggerObject(b)) {
            if (ea->controller && isController(a) && !eb->body) return false;
            if (eb->controller && isController(b) && !ea->body) return false;
        }
        return (matrix[ea->layer] >> eb->layer) & 1u;
    }

    static bool isController(const btCollisionObject* o) {
        return o->getUserIndex() == detail::kStandalone && colliderOf(o, 0) == entryOf(o)->controller;
    }

    // The body a hit Bullet object moves with: what Collider::attachedRigidBody says, without
    // searching the object's components (a crowd's rays ask it a thousand times a frame).
    static RigidBody* bodyOf(const btCollisionObject* o) {
        return o->getUserIndex() == detail::kBody ? entryOf(o)->body : nullptr;
    }

    static Entry* entryOf(const btCollisionObject* o) {
        return o->getUserIndex() == detail::kBody || o->getUserIndex() == detail::kStandalone
                   ? static_cast<Entry*>(o->getUserPointer())
                   : nullptr;
    }

    // The collider a contact or hit on a Bullet object belongs to: a standalone object is one
    // collider, a body's compound has one per child.
    static Collider* colliderOf(const btCollisionObject* o, int childIndex) {
        const Entry* e = entryOf(o);
        if (!e) return nullptr;
        if (o->getUserIndex() == detail::kStandalone)
            return e->colliders[static_cast<std::size_t>(o->getUserIndex2())];
        if (e->children.empty()) return nullptr;
        if (childIndex < 0 || childIndex >= static_cast<int>(e->children.size())) return e->children.front();
        return e->children[static_cast<std::size_t>(childIndex)];
    }

    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    detail::PairCache pairCache;
    btDbvtBroadphase broadphase{&pairCache};
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld dyn{&dispatcher, &broadphase, &solver, &config};
    std::uint32_t matrix[kLayerCount];       // in force; bit b of matrix[a]: layers a and b collide
    std::uint32_t codeMatrix[kLayerCount];   // as setLayerCollision left it
    std::vector<PhysicsSettings*> settings;  // enabled, in the order they were enabled
    std::unordered_map<SceneObject*, std::unique_ptr<Entry>> entries;
    std::vector<SceneObject*> pending;  // objects whose entries are to be rebuilt

    // Pairs touching as of the last step. A crowd's pairs begin and end every step: a pool keeps
    // their nodes from the heap. The pool keeps every node it ever handed out until it is released,
    // which it may be only while none is in use: when the last pair has gone after there were many
    // (a horde on one spot leaves half a gigabyte), it is.
    using Pair = detail::TouchingPair;
    using PairMap = std::pmr::unordered_map<detail::PairKey, Pair, detail::PairKeyHash>;
    static constexpr std::size_t kReleasePairsAbove = 4096;  // pairs at the most since the last release
    std::pmr::unsynchronized_pool_resource pairMemory;
    std::optional<PairMap> pairs{std::in_place, &pairMemory};
    std::size_t pairPeak = 0;
    std::uint64_t pairsVisited = 0;  // looked at to find a removed collider's
    void releasePairMemoryIfIdle() {
        if (!pairs->empty() || pairPeak < kReleasePairsAbove) return;
        pairs.reset();
        pairMemory.release();
        pairs.emplace(&pairMemory);
        pairPeak = 0;
    }

    // An entry's pair list is made with room for a body in a crowd (about six neighbours, the floor
    // and a trigger or two), so that it rarely grows during a step.
    static constexpr std::size_t kListRoom = 16;
    // Lists a new pair in its colliders' entries: `ea` holds its collider a, `eb` its collider b.
    static void link(detail::PairNode& n, Entry& ea, Entry& eb) {
        Pair& p = n.second;
        p.lists[0] = &ea.pairs;
        p.lists[1] = &eb.pairs;
        for (int side = 0; side < 2; ++side) {
            p.slots[side] = static_cast<std::uint32_t>(p.lists[side]->size());
            p.lists[side]->push_back(&n);
        }
    }
    // Takes a pair off both lists: the last pair of each list moves into its place.
    static void unlink(detail::PairNode& n) {
        Pair& p = n.second;
        for (int side = 0; side < 2; ++side) {
            detail::PairList& list = *p.lists[side];
            detail::PairNode* moved = list.back();
            list[p.slots[side]] = moved;
            list.pop_back();
            if (moved != &n) moved->second.slots[moved->second.lists[0] == &list ? 0 : 1] = p.slots[side];
        }
    }

    struct RawContact {
        glm::vec3 point;
        glm::vec3 normalTowardsA;
    };
    struct Event {
        int kind;  // EventKind
        detail::PairKey key;
        ComponentRef a, b;
        std::vector<RawContact> contacts;
        glm::vec3 relativeVelocity{0};  // a's minus b's
    };
    // The step's events are events[0, eventCount): slots are reused from step to step, so that
    // their contact lists keep their room; but no more are kept than the pairs touching now could
    // need, so that a crowd's room goes with the crowd.
    static constexpr std::size_t kKeptEventSlots = 256;
    std::vector<Event> events;
    std::size_t eventCount = 0;
    Event& addEvent(int kind, const detail::PairKey& key, const ComponentRef& a, const ComponentRef& b) {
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

}  // namespace gm
