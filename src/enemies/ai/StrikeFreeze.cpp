/*
 * Freezes one body at a time: repeated holds keep the constraints saved first, and holding another
 * body restores the previous one before saving anew.
 */
#include "enemies/ai/StrikeFreeze.h"

#include "host/physics/RigidBody.h"

void StrikeFreeze::hold(gm::RigidBody* body) {
    if (!body) return;
    if (!holding_ || body_.get() != body) {
        release();
        body_ = body;
        before_ = body->constraints;
        holding_ = true;
    }
    body->constraints = gm::kFreezeAll;
}

void StrikeFreeze::release() {
    if (!holding_) return;
    holding_ = false;
    if (gm::RigidBody* body = body_.get()) body->constraints = before_;
}
