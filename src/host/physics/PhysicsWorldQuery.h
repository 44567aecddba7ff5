#pragma once
// The filters of ray casts and sweeps, shared by the world's queries (PhysicsWorldQueries.cpp) and
// the character controller's swept moves (PhysicsWorldController.cpp): which Bullet objects a query
// sees (layers, triggers, the querying controller itself) and the Bullet callbacks that apply it.

#include <cstdint>
#include <optional>
#include <vector>

#include "host/physics/PhysicsWorldImpl.h"

namespace gm {

namespace detail {

struct QueryFilter {
    std::uint32_t layerMask = PhysicsWorld::kAllLayers;
    bool triggers = false;
    const void* ignoreEntry = nullptr;  // the querying controller's own object
};

// Where the ray from `from` to `to` first enters the capsule at `pose`, as a fraction of the way
// (0..1), and the capsule's outward unit normal there; nothing when it misses, or when it starts
// inside. Exact, where Bullet's general convex ray test iterates.
std::optional<float> rayCapsuleFraction(const btVector3& from, const btVector3& to, const btTransform& pose,
                                        const btCapsuleShape& capsule, btVector3* normal);

}  // namespace detail

struct PhysicsWorld::Query {
    static bool accepts(const detail::QueryFilter& f, const btCollisionObject* o) {
        if (!f.triggers && detail::isTriggerObject(o)) return false;
        const Entry* e = PhysicsWorld::Impl::entryOf(o);
        if (!e || e == f.ignoreEntry) return false;
        return (f.layerMask >> e->layer) & 1u;
    }

    struct ClosestRay final : btCollisionWorld::ClosestRayResultCallback {
        ClosestRay(const btVector3& from, const btVector3& to, detail::QueryFilter f)
            : ClosestRayResultCallback(from, to), filter(f) {}
        bool needsCollision(btBroadphaseProxy* proxy) const override {
            return accepts(filter, static_cast<const btCollisionObject*>(proxy->m_clientObject));
        }
        btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
            child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
            return ClosestRayResultCallback::addSingleResult(r, normalInWorldSpace);
        }
        detail::QueryFilter filter;
        int child = -1;
    };

    struct AllRays final : btCollisionWorld::RayResultCallback {
        explicit AllRays(detail::QueryFilter f) : filter(f) {}
        bool needsCollision(btBroadphaseProxy* proxy) const override {
            return accepts(filter, static_cast<const btCollisionObject*>(proxy->m_clientObject));
        }
        btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
            const btCollisionObject* o = r.m_collisionObject;
            const btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                                   : o->getWorldTransform().getBasis() * r.m_hitNormalLocal;
            hits.push_back(
                {o, r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1, r.m_hitFraction, n});
            m_collisionObject = o;
            return m_closestHitFraction;  // keep looking at everything along the ray
        }
        struct Hit {
            const btCollisionObject* object;
            int child;
            float fraction;
            btVector3 normal;
        };
        detail::QueryFilter filter;
        std::vector<Hit> hits;
    };

    struct ClosestSweep final : btCollisionWorld::ClosestConvexResultCallback {
        ClosestSweep(const btVector3& from, const btVector3& to, detail::QueryFilter f)
            : ClosestConvexResultCallback(from, to), filter(f), direction((to - from).normalized()) {}
        bool needsCollision(btBroadphaseProxy* proxy) const override {
            return accepts(filter, static_cast<const btCollisionObject*>(proxy->m_clientObject));
        }
        btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
            const btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                                   : r.m_hitCollisionObject->getWorldTransform().getBasis() *
                                                         r.m_hitNormalLocal;
            // A surface the sweep is already leaving does not stop it.
            if (n.dot(direction) > -1e-4f) return m_closestHitFraction;
            child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
            return ClosestConvexResultCallback::addSingleResult(r, normalInWorldSpace);
        }
        detail::QueryFilter filter;
        btVector3 direction;
        int child = -1;
    };
};

}  // namespace gm
