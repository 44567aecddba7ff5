// Ray and sphere casts for game code, reporting colliders rather than Bullet objects. Apart from the
// step because they run at any time, from any hook: each first builds what was enabled or changed
// since the last step, but leaves poses to the step (see PhysicsWorld::sync).

#include <algorithm>
#include <chrono>

#include "host/core/Transform.h"
#include "host/physics/PhysicsWorld.h"
#include "host/physics/PhysicsWorldQuery.h"

namespace gm {

using detail::toBt;
using detail::toGlm;

namespace {

// Counts a query and, with timing on, adds its time when it goes out of scope.
class QueryTimer {
public:
    // The count goes up on construction, so a query turned away for a zero direction or distance
    // is counted too. The clock is read only with timing on.
    QueryTimer(PhysicsWorld::QueryStats& stats, bool timing) : stats_(stats), timing_(timing) {
        ++stats_.queries;
        if (timing_) start_ = std::chrono::steady_clock::now();
    }
    ~QueryTimer() {
        if (timing_)
            stats_.nanoseconds += std::chrono::duration_cast<std::chrono::nanoseconds>(
                                      std::chrono::steady_clock::now() - start_)
                                      .count();
    }
    // A copy would add the same query's time twice when both went out of scope.
    QueryTimer(const QueryTimer&) = delete;
    QueryTimer& operator=(const QueryTimer&) = delete;

private:
    PhysicsWorld::QueryStats& stats_;
    bool timing_;
    std::chrono::steady_clock::time_point start_;
};

// Walks Bullet's broadphase along the ray as btCollisionWorld::rayTest does, but answers capsules
// (every zombie's body) exactly, where Bullet runs its general convex cast on each one the ray's
// bounds cross; everything else still goes through Bullet.
struct ClosestRayWalk final : btBroadphaseRayCallback {
    // Prepares what the broadphase needs to test the ray against bounding boxes: one over each
    // direction component, the sign of each, and the ray's length. A ray from (0,0,0) to (0,0,10)
    // gives a z inverse of 1, BT_LARGE_FLOAT for x and y instead of a division by zero, signs of 0
    // and a length of 10.
    ClosestRayWalk(const btVector3& from, const btVector3& to, PhysicsWorld::Query::ClosestRay& result)
        : from(from), to(to), result(result) {
        const btVector3 dir = (to - from).normalized();
        for (int i = 0; i < 3; ++i) {
            m_rayDirectionInverse[i] = dir[i] == 0 ? btScalar(BT_LARGE_FLOAT) : 1 / dir[i];
            m_signs[i] = m_rayDirectionInverse[i] < 0;
        }
        m_lambda_max = dir.dot(to - from);
    }
    bool process(const btBroadphaseProxy* proxy) override {
        // Nothing can be nearer than a hit at the very start of the ray.
        if (result.m_closestHitFraction == 0) return false;
        auto* o = static_cast<btCollisionObject*>(proxy->m_clientObject);
        if (!result.needsCollision(o->getBroadphaseHandle())) return true;
        const btCollisionShape* shape = o->getCollisionShape();
        // Only a bare capsule shape takes the exact path. Anything else, a capsule inside a
        // compound included, is tested by Bullet, which reports back through the result's
        // addSingleResult, so both paths compete on the same closest fraction.
        if (shape->getShapeType() != CAPSULE_SHAPE_PROXYTYPE) {
            btCollisionWorld::rayTestSingle(btTransform(btQuaternion::getIdentity(), from),
                                            btTransform(btQuaternion::getIdentity(), to), o, shape,
                                            o->getWorldTransform(), result);
            return true;
        }
        btVector3 normal;
        const auto* capsule = static_cast<const btCapsuleShape*>(shape);
        const std::optional<float> f =
            detail::rayCapsuleFraction(from, to, o->getWorldTransform(), *capsule, &normal);
        // This path writes the result's fields itself, without addSingleResult. The child index
        // has to be reset as well: a farther mesh or compound hit found earlier may have left its
        // own there, and the collider is looked up by it.
        if (f && *f < result.m_closestHitFraction) {
            result.m_closestHitFraction = *f;
            result.m_collisionObject = o;
            result.m_hitNormalWorld = normal;
            result.m_hitPointWorld.setInterpolate3(from, to, *f);
            result.child = -1;
        }
        return true;
    }
    btVector3 from, to;
    PhysicsWorld::Query::ClosestRay& result;
};

}  // namespace

namespace detail {

// Takes the nearest entry among the cylinder's side and the two end spheres. With radius 0.5 and
// half height 1 upright at the origin, a ray from (-2,0,0) to (2,0,0) has length 4; the side gives
// qa 1, qb -2, qc 3.75 and a discriminant of 0.25, so t is 2 - 0.5 = 1.5 and the fraction 0.375.
std::optional<float> rayCapsuleFraction(const btVector3& from, const btVector3& to, const btTransform& pose,
                                        const btCapsuleShape& capsule, btVector3* normal) {
    // In the capsule's own frame its axis runs from -h to +h along its up axis.
    const btTransform inverse = pose.inverse();
    const btVector3 o = inverse * from;
    const btVector3 ray = inverse * to - o;
    const btScalar length = ray.length();
    // Written as a negation so that a NaN length is turned away along with zero.
    if (!(length > 0)) return std::nullopt;
    const btVector3 d = ray / length;
    const int up = capsule.getUpAxis();
    const btScalar r = capsule.getRadius(), h = capsule.getHalfHeight();
    btVector3 a(0, 0, 0), b(0, 0, 0);
    a[up] = -h;
    b[up] = h;
    // A ray that starts inside the capsule does not hit it (as Bullet's own ray test has it).
    const btScalar along = btClamped(o[up], -h, h);
    btVector3 nearest(0, 0, 0);
    nearest[up] = along;
    // Compares with the point of the axis segment closest to the start. A start exactly on the
    // surface is not inside and can still hit at 0.
    if ((o - nearest).length2() < r * r) return std::nullopt;

    btScalar best = length;
    btVector3 bestNormal(0, 0, 0);
    bool hit = false;
    // The side of the cylinder between the two end spheres: with o and d flattened onto the plane
    // across the axis, |o' + t d'| = r.
    btVector3 o2 = o, d2 = d;
    o2[up] = 0;
    d2[up] = 0;
    const btScalar qa = d2.length2(), qb = o2.dot(d2), qc = o2.length2() - r * r;
    // A ray along the axis has no part across it, so qa would be a division by nearly zero. Such a
    // ray can only enter through an end sphere, which the loop below handles.
    if (qa > btScalar(1e-12)) {
        const btScalar disc = qb * qb - qa * qc;
        if (disc >= 0) {
            // The smaller root is where the ray goes in; the larger is where it comes out.
            const btScalar t = (-qb - btSqrt(disc)) / qa;
            const btScalar y = o[up] + t * d[up];
            // The equation describes an endless cylinder, so a hit beyond -h or +h is not on the
            // capsule and is left to the end spheres. A negative t lies behind the start.
            if (t >= 0 && t < best && y >= -h && y <= h) {
                best = t;
                bestNormal = o2 + t * d2;
                hit = true;
            }
        }
    }
    // The end spheres.
    for (const btVector3& centre : {a, b}) {
        // With d of unit length the leading coefficient is 1 and drops out of the formula. The
        // half of each sphere buried in the cylinder needs no check: a ray from outside meets the
        // capsule's outer surface before it gets there.
        const btVector3 oc = o - centre;
        const btScalar sb = oc.dot(d), sc = oc.length2() - r * r;
        const btScalar disc = sb * sb - sc;
        if (disc < 0) continue;
        const btScalar t = -sb - btSqrt(disc);
        if (t >= 0 && t < best) {
            best = t;
            bestNormal = oc + t * d;
            hit = true;
        }
    }
    if (!hit) return std::nullopt;
    // The normal was found in the capsule's frame and with a length of about r, so it is turned
    // into world space and normalized here.
    if (normal) *normal = (pose.getBasis() * bestNormal).normalized();
    return static_cast<float>(best / length);
}

}  // namespace detail

// The direction need not be of unit length: only maxDistance sets the reach. With direction
// (0,0,2) and maxDistance 10, a hit at fraction 0.25 is reported at distance 2.5.
std::optional<RaycastHit> PhysicsWorld::raycast(glm::vec3 origin, glm::vec3 direction, float maxDistance,
                                                std::uint32_t layerMask, QueryTriggers triggers,
                                                const SceneObject* caster) {
    const QueryTimer timer(queryStats_, timeQueries_);
    const float length = glm::length(direction);
    // The negated comparisons also reject NaN. This comes before buildPending, so a query that
    // cannot hit builds nothing.
    if (!(length > kDegenerateLength) || !(maxDistance > 0)) return std::nullopt;
    buildPending();
    const glm::vec3 dir = direction / length;
    // Fractions from here on are of this shortened distance, so the hit's distance must be scaled
    // by it and not by maxDistance.
    const float distance = std::min(maxDistance, kMaxQueryDistance);
    const btVector3 from = toBt(origin), to = toBt(origin + dir * distance);
    const Entry* ignore = nullptr;
    if (caster) {
        // The const_cast serves only to match the map's key type. A caster the world has no entry
        // for leaves ignore null, and nothing is skipped on its behalf.
        auto it = impl_->entries.find(const_cast<SceneObject*>(caster));
        if (it != impl_->entries.end()) ignore = it->second.get();
    }
    Query::ClosestRay cb(from, to, {layerMask, triggers == QueryTriggers::Collide, ignore});
    ClosestRayWalk walk(from, to, cb);
    // Goes to the broadphase directly because the world's own rayTest would bring its own walk,
    // without the exact capsule test.
    impl_->broadphase.rayTest(from, to, walk);
    if (!cb.hasHit()) return std::nullopt;
    Collider* c = Impl::colliderOf(cb.m_collisionObject, cb.child);
    if (!c) return std::nullopt;
    return RaycastHit{c, Impl::bodyOf(cb.m_collisionObject), toGlm(cb.m_hitPointWorld),
                      glm::normalize(toGlm(cb.m_hitNormalWorld)), cb.m_closestHitFraction * distance};
}

// Unlike raycast, this uses Bullet's ray test for capsules too, and has no caster to leave out.
std::vector<RaycastHit> PhysicsWorld::raycastAll(glm::vec3 origin, glm::vec3 direction, float maxDistance,
                                                 std::uint32_t layerMask, QueryTriggers triggers) {
    const QueryTimer timer(queryStats_, timeQueries_);
    std::vector<RaycastHit> out;
    const float length = glm::length(direction);
    if (!(length > kDegenerateLength) || !(maxDistance > 0)) return out;
    buildPending();
    const glm::vec3 dir = direction / length;
    const float distance = std::min(maxDistance, kMaxQueryDistance);
    Query::AllRays cb({layerMask, triggers == QueryTriggers::Collide, nullptr});
    impl_->dyn.rayTest(toBt(origin), toBt(origin + dir * distance), cb);
    // Hits arrive in no useful order. Sorting comes before the duplicate check below so that the
    // hit kept for a collider is its nearest: a mesh crossed at fractions 0.2 and 0.6 is reported
    // once, at 0.2.
    std::sort(cb.hits.begin(), cb.hits.end(),
              [](const auto& x, const auto& y) { return x.fraction < y.fraction; });
    for (const auto& h : cb.hits) {
        Collider* c = Impl::colliderOf(h.object, h.child);
        if (!c || std::any_of(out.begin(), out.end(), [&](const RaycastHit& r) { return r.collider == c; }))
            continue;
        const float d = h.fraction * distance;
        out.push_back({c, Impl::bodyOf(h.object), origin + dir * d, glm::normalize(toGlm(h.normal)), d});
    }
    return out;
}

// The distance reported is how far the sphere's centre travels, while the point is where the
// surfaces touch. A sphere of radius 0.5 sent straight at a wall 3 away with maxDistance 10 stops
// at a fraction of about 0.25, a distance of about 2.5.
std::optional<RaycastHit> PhysicsWorld::sphereCast(glm::vec3 origin, float radius, glm::vec3 direction,
                                                   float maxDistance, std::uint32_t layerMask,
                                                   QueryTriggers triggers) {
    const QueryTimer timer(queryStats_, timeQueries_);
    const float length = glm::length(direction);
    if (!(length > kDegenerateLength) || !(maxDistance > 0) || !(radius > 0)) return std::nullopt;
    buildPending();
    const glm::vec3 dir = direction / length;
    const float distance = std::min(maxDistance, kMaxQueryDistance);
    btSphereShape sphere(radius);
    const btTransform from(btQuaternion::getIdentity(), toBt(origin));
    // Both ends have the same rotation, so the sweep is a pure translation.
    const btTransform to(btQuaternion::getIdentity(), toBt(origin + dir * distance));
    Query::ClosestSweep cb(from.getOrigin(), to.getOrigin(),
                           {layerMask, triggers == QueryTriggers::Collide, nullptr});
    impl_->dyn.convexSweepTest(&sphere, from, to, cb);
    if (!cb.hasHit()) return std::nullopt;
    Collider* c = Impl::colliderOf(cb.m_hitCollisionObject, cb.child);
    if (!c) return std::nullopt;
    return RaycastHit{c, Impl::bodyOf(cb.m_hitCollisionObject), toGlm(cb.m_hitPointWorld),
                      glm::normalize(toGlm(cb.m_hitNormalWorld)), cb.m_closestHitFraction * distance};
}

}  // namespace gm
