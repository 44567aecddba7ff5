#include "host/physics/CharacterController.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>

#include "host/core/Host.h"
#include "host/physics/BulletMath.h"
#include "host/physics/PhysicsWorld.h"

namespace gm {

GM_REGISTER(CharacterController, "CharacterController", Collider) {
    t.field<&CharacterController::radius>("radius");
    t.field<&CharacterController::height>("height");
    t.field<&CharacterController::stepOffset>("stepOffset");
    t.field<&CharacterController::slopeLimit>("slopeLimit");
    t.field<&CharacterController::skinWidth>("skinWidth");
}

namespace {
const Name kControllerHit{"OnControllerColliderHit"};
}

std::unique_ptr<btCollisionShape> CharacterController::makeShape(glm::vec3) const {
    const float r = std::max(radius, 1e-3f);
    return std::make_unique<btCapsuleShape>(r, std::max(height - 2 * r, 0.0f));
}

btTransform CharacterController::worldTransform() const {
    return btTransform(btQuaternion::getIdentity(), detail::toBt(transform().position() + centre));
}

std::uint32_t CharacterController::move(glm::vec3 displacement) {
    if (!isActiveAndEnabled()) {
        // A switched-off controller stays where it is, as a switched-off body would.
        flags_ = kCollidedNone;
        velocity_ = glm::vec3(0);
        hits_.clear();
        return flags_;
    }
    PhysicsWorld* w = PhysicsWorld::current();
    if (!w || !inWorld()) {
        // Without a physics world (host tests of other parts) nothing stops it.
        const double dt = host().clock().deltaTime();
        transform().setPosition(transform().position() + displacement);
        velocity_ = dt > 0 ? displacement / static_cast<float>(dt) : glm::vec3(0);
        flags_ = kCollidedNone;
        hits_.clear();
        return flags_;
    }
    flags_ = w->moveController(*this, displacement);
    if (!hits_.empty()) {
        // Receivers may move this controller again, which replaces hits_: tell them from a copy. The
        // copy's storage is kept between moves, so a player walking on the ground allocates nothing
        // (a move made from inside a receiver makes a copy of its own).
        std::vector<ControllerHit> hits = std::move(spareHits_);
        hits.assign(hits_.begin(), hits_.end());
        const ComponentRef self(this);
        for (const ControllerHit& h : hits) {
            if (!self || !object().activeInHierarchy()) break;
            if (!h.collider) continue;
            current_ = &h;
            sendMessage(kControllerHit, h.collider, Receiver::Optional);
            current_ = nullptr;  // the memory outlives a destruction within this frame
        }
        if (self) {
            hits.clear();
            spareHits_ = std::move(hits);
        }
    }
    return flags_;
}

}  // namespace gm
