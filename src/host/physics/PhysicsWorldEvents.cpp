// Trigger and collision events: after Bullet steps, its contacts are read into a buffer of events,
// which is then delivered to game code. Apart because this is where the step calls game code, and
// game code may enable, disable or destroy the very colliders the events name.

#include "host/physics/PhysicsWorld.h"
#include "host/physics/PhysicsWorldImpl.h"

namespace gm {

using detail::isTriggerObject;
using detail::kBegin;
using detail::kEnter;
using detail::kExit;
using detail::kStay;
using detail::PairKey;
using detail::pairKey;
using detail::toGlm;

namespace {

// Contact points further apart than this (metres) do not count as touching: Bullet keeps points a
// little beyond contact to make resting contacts stable.
constexpr float kTouchDistance = 0.01f;

}  // namespace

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
            if (!ca || !cb) continue;
            Entry* ea = Impl::entryOf(oa);
            Entry* eb = Impl::entryOf(ob);
            if (ea == eb) continue;  // the broadphase filter keeps an object's colliders apart already
            const PairKey key = pairKey(*ca, *cb);
            auto [it, inserted] = m.pairs->try_emplace(key);
            Impl::Pair& p = it->second;
            if (inserted) {
                p.a = ComponentRef(ca);
                p.b = ComponentRef(cb);
                p.trigger = trigger;
                p.beganStep = step;
                p.event = m.eventCount;
                Impl::link(*it, *ea, *eb);
                Impl::Event& ev = m.addEvent(trigger ? kEnter : kBegin, key, p.a, p.b);
                if (!trigger) ev.relativeVelocity = ea->stepVelocity - eb->stepVelocity;
            } else if (p.lastStep != step && p.trigger) {
                m.addEvent(kStay, key, p.a, p.b);
            }
            if (!p.trigger && p.beganStep == step) {
                // A contact that began this step: its points, as seen by the pair's first collider.
                const glm::vec3 nOnB =
                    glm::normalize(toGlm(pt.m_normalWorldOnB));  // from b's surface towards a
                const glm::vec3 point =
                    (toGlm(pt.getPositionWorldOnA()) + toGlm(pt.getPositionWorldOnB())) * 0.5f;
                m.events[p.event].contacts.push_back({point, p.a.get() == ca ? nOnB : -nOnB});
            }
            p.lastStep = step;
        }
    }
    for (auto it = m.pairs->begin(); it != m.pairs->end();) {
        if (it->second.lastStep != step) {
            if (it->second.trigger) m.addEvent(kExit, it->first, it->second.a, it->second.b);
            Impl::unlink(*it);
            it = m.pairs->erase(it);
        } else {
            ++it;
        }
    }
    m.pairPeak = std::max(m.pairPeak, m.pairs->size());
}

void PhysicsWorld::deliverTrigger(int kind, const ComponentRef& aRef, const ComponentRef& bRef) {
    auto deliverOne = [&](Collider& to, Collider& other) {
        switch (kind) {
            case kEnter:
                host_.deliverTriggerEnter(to.object(), other);
                break;
            case kStay:
                host_.deliverTriggerStay(to.object(), other);
                break;
            default:
                host_.deliverTriggerExit(to.object(), other);
                break;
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
            if (!m.pairs->contains(ev.key)) continue;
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
    const std::size_t keep = 2 * (m.pairs->size() + m.eventCount) + Impl::kKeptEventSlots;
    if (m.events.size() > keep) {
        m.events.resize(keep);
        m.events.shrink_to_fit();
    }
    m.eventCount = 0;
}

}  // namespace gm
