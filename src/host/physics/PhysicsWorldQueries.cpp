// Ray and sphere casts for game code, reporting colliders rather than Bullet objects. Apart from the
// step because they run at any time, from any hook: each first builds what was enabled or changed
// since the last step, but leaves poses to the step (see PhysicsWorld::sync).

#include <algorithm>

#include "host/core/Transform.h"
#include "host/physics/PhysicsWorld.h"
#include "host/physics/PhysicsWorldQuery.h"

namespace gm {

using detail::toBt;
using detail::toGlm;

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

std::optional<RaycastHit> PhysicsWorld::sphereCast(glm::vec3 origin, float radius, glm::vec3 direction,
                                                   float maxDistance, std::uint32_t layerMask,
                                                   QueryTriggers triggers) {
    const float length = glm::length(direction);
    if (!(length > kDegenerateLength) || !(maxDistance > 0) || !(radius > 0)) return std::nullopt;
    buildPending();
    const glm::vec3 dir = direction / length;
    const float distance = std::min(maxDistance, kMaxQueryDistance);
    btSphereShape sphere(radius);
    const btTransform from(btQuaternion::getIdentity(), toBt(origin));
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
