#pragma once
// The physics of one host, on Bullet: a HostSystem that runs one 0.02 s step per fixed step of the
// host (so none while the time scale is 0), after the components' fixed hooks.
//
// Each step:
//   1. colliders and bodies enabled, changed or moved by game code since the last step are brought
//      into the Bullet world (static geometry, triggers and kinematic bodies follow their objects);
//   2. Bullet steps once;
//   3. dynamic bodies write their pose back to their objects;
//   4. trigger enter/stay/exit and collision begin events found in the step are delivered through
//      Host::deliver*, to both objects, from a buffer: no game code runs inside Bullet.
//
// Rules the game relies on:
//   - Trigger and collision events need a moving side: a RigidBody (kinematic or not) or a
//     CharacterController. Static geometry and static triggers never meet each other at all.
//   - Two objects meet only when their layers collide in the layer matrix: all pairs by default,
//     less those that code switched off (setLayerCollision) and those the level keeps apart with an
//     enabled PhysicsSettings (PhysicsSettings.h).
//   - Queries ignore trigger colliders unless asked, and by default every layer but layer 2.
//   - Colliders on one object never meet each other.
//   - A trigger that a collider stops counting for (collider disabled, object deactivated or
//     destroyed) reports exit to both sides at once, from the disable, while the collider exists.
//   - Collision begin comes once per pair of colliders when they start touching, with the contact
//     points of that step; there is no end hook, but a pair that parts and meets again begins again.
//   - A character controller's hits reach game code as the named message "OnControllerColliderHit"
//     (see CharacterController.h), not as collision events.
//
// Reaching the world from components: PhysicsWorld::current(), set while a world lives (the game
// runs one host with one world). Colliders and bodies enabled before the world existed are picked up
// when it is made.

#include <cstdint>
#include <glm/vec3.hpp>
#include <memory>
#include <optional>
#include <vector>

#include "host/core/Host.h"
#include "host/physics/Collision.h"

class btDiscreteDynamicsWorld;

namespace gm {

class Collider;
class RigidBody;
class CharacterController;
class PhysicsSettings;

enum class QueryTriggers { Ignore, Collide };

class PhysicsWorld : public HostSystem {
public:
    static constexpr int kLayerCount = 32;
    static constexpr int kIgnoreRaycastLayer = 2;
    static constexpr std::uint32_t kAllLayers = ~0u;
    static constexpr std::uint32_t kDefaultRaycastLayers = ~(1u << kIgnoreRaycastLayer);
    static constexpr float kMaxQueryDistance = 100'000;  // metres; longer queries are cut here

    // Adds itself to the host's systems; the host must outlive it.
    explicit PhysicsWorld(Host& host);
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    static PhysicsWorld* current() { return current_; }
    Host& host() const { return host_; }

    glm::vec3 gravity() const;
    void setGravity(glm::vec3 metresPerSecondSquared);  // default (0, -9.81, 0)

    // The code's layer matrix (layers 0..31; out-of-range layers are refused with an error line).
    // An enabled PhysicsSettings keeps its pairs apart whatever this says.
    void setLayerCollision(int layerA, int layerB, bool collide);
    // Whether the two layers meet now, with the level's PhysicsSettings applied.
    bool layersCollide(int layerA, int layerB) const;

    // Nearest hit along the ray within maxDistance metres. A zero direction finds nothing. `caster`:
    // the object casting it (a zombie looking out of its own capsule), whose colliders the ray passes
    // through; nullptr for none.
    std::optional<RaycastHit> raycast(glm::vec3 origin, glm::vec3 direction,
                                      float maxDistance = kMaxQueryDistance,
                                      std::uint32_t layerMask = kDefaultRaycastLayers,
                                      QueryTriggers triggers = QueryTriggers::Ignore,
                                      const SceneObject* caster = nullptr);
    std::optional<RaycastHit> raycast(const Ray& ray, float maxDistance = kMaxQueryDistance,
                                      std::uint32_t layerMask = kDefaultRaycastLayers,
                                      QueryTriggers triggers = QueryTriggers::Ignore,
                                      const SceneObject* caster = nullptr) {
        return raycast(ray.origin, ray.direction, maxDistance, layerMask, triggers, caster);
    }
    // Every collider the ray crosses, nearest first (one hit per collider).
    std::vector<RaycastHit> raycastAll(glm::vec3 origin, glm::vec3 direction,
                                       float maxDistance = kMaxQueryDistance,
                                       std::uint32_t layerMask = kDefaultRaycastLayers,
                                       QueryTriggers triggers = QueryTriggers::Ignore);
    // The first collider a sphere of `radius` metres meets when swept from `origin` along `direction`;
    // distance is how far its centre travelled. Colliders it starts inside are not reported.
    std::optional<RaycastHit> sphereCast(glm::vec3 origin, float radius, glm::vec3 direction,
                                         float maxDistance = kMaxQueryDistance,
                                         std::uint32_t layerMask = kDefaultRaycastLayers,
                                         QueryTriggers triggers = QueryTriggers::Ignore);

    void fixedStep() override;
    std::uint64_t stepCount() const { return steps_; }

    // How many queries (rays and sphere casts) ran, and with timing on, how long they took: what a
    // frame profile needs to tell the rays apart from the components that cast them. Timing reads
    // the clock twice per query, so it is off unless a benchmark or tool asks for it.
    struct QueryStats {
        std::uint64_t queries = 0;
        std::int64_t nanoseconds = 0;  // while timing was on
    };
    void setQueryTiming(bool on) { timeQueries_ = on; }
    const QueryStats& queryStats() const { return queryStats_; }
    // Queries see colliders and bodies enabled or changed since the last step at once, but static
    // geometry and kinematic bodies that game code moved only from the next step on (checking every
    // object's pose for every query would make a crowd's rays cost the square of its size). sync()
    // brings those poses in now, for the rare query that must see a door it just moved.
    void sync();

    // The Bullet world itself, for tools and benchmarks; game code uses the calls above.
    btDiscreteDynamicsWorld& bulletWorld();

    // How many pairs there are and how many were looked at when colliders left, for tests that show
    // how the cost of a teardown grows with a crowd without timing it.
    struct PairStats {
        std::size_t touching = 0;     // pairs of colliders touching as of the last step
        std::size_t overlapping = 0;  // pairs in Bullet's broadphase (bounds overlapping, filter passed)
        std::uint64_t touchingVisited = 0;     // so far, to find the pairs of removed colliders
        std::uint64_t overlappingVisited = 0;  // so far, by Bullet taking objects out of the world
    };
    PairStats pairStats() const;

    // In the private headers beside this one; public only so that file-local helpers may name them.
    struct Impl;   // Bullet's objects and the bookkeeping (PhysicsWorldImpl.h)
    struct Query;  // the filters of queries and sweeps (PhysicsWorldQuery.h)

private:
    friend class Collider;
    friend class RigidBody;
    friend class CharacterController;
    friend class PhysicsSettings;
    struct Entry;

    void add(Collider& c);
    void remove(Collider& c);
    void add(RigidBody& b);
    void remove(RigidBody& b);
    void add(PhysicsSettings& s);
    void remove(PhysicsSettings& s);
    // The matrix in force from the code's and the enabled settings'; re-admits every pair if it changed.
    void updateMatrix();
    void markDirty(SceneObject& object);
    Entry& entryFor(SceneObject& object);  // its entry, made when it has none
    void setDirty(Entry& e);
    void buildPending();
    void teardown(Entry& e);
    void forget(Entry& e);  // drops an entry left with nothing in it
    void rebuild(Entry& e);
    void placeStandalones(Entry& e);
    void pushPose(Entry& e);
    void pullPose(Entry& e);
    void gatherEvents();
    void deliverEvents();
    // Enter, stay or exit of the pair, to a's object about b and to b's object about a.
    void deliverTrigger(int kind, const ComponentRef& a, const ComponentRef& b);
    // The swept-capsule move of a character controller; returns the flags.
    std::uint32_t moveController(CharacterController& cc, glm::vec3 displacement);

    static inline PhysicsWorld* current_ = nullptr;
    Host& host_;
    std::unique_ptr<Impl> impl_;
    std::uint64_t steps_ = 0;
    QueryStats queryStats_;
    bool timeQueries_ = false;
};

}  // namespace gm
