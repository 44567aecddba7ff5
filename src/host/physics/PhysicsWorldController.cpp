// The character controller's move: swept capsules that slide, step up and land, run when game code
// calls CharacterController::move rather than in the step. Apart because it is the world's one
// piece of movement logic of its own, and the largest.

#include <algorithm>
#include <cmath>
#include <glm/trigonometric.hpp>

#include "host/physics/PhysicsWorld.h"
#include "host/physics/PhysicsWorldQuery.h"

namespace gm {

using detail::QueryFilter;
using detail::toBt;
using detail::toGlm;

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
