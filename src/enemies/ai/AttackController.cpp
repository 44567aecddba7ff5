/*
 * Runs a zombie's timed melee attack frame by frame. The trigger callbacks keep playerInRange,
 * onUpdate counts attackTime down and calls tryAttack at zero, and leaving range, disabling or
 * death lowers the animation again. A landed blow freezes the body through freeze_, and stopAttack
 * or onDisable releases it, except on a dead zombie.
 */
#include "enemies/ai/AttackController.h"

#include <glm/geometric.hpp>

#include "enemies/ai/Player.h"
#include "host/anim/Animator.h"
#include "host/core/Host.h"
#include "host/physics/Collider.h"
#include "host/physics/PhysicsWorld.h"
#include "host/physics/RigidBody.h"
#include "player/Health.h"

GM_REGISTER(AttackController, "AttackController", gm::Component) {
    t.field<&AttackController::target>("target");
    t.field<&AttackController::attackTime>("attackTime");
    t.field<&AttackController::coolDown>("coolDown");
    t.field<&AttackController::playerInRange>("playerInRange");
    t.field<&AttackController::animator>("animator");
    t.field<&AttackController::minAttackDistance>("minAttackDistance");
    t.field<&AttackController::allowedTargets>("allowedTargets");
}

namespace {
const std::string kAttackParameter = "attack";
}

void AttackController::onStart() {
    target = host().find("Player");
    attackTime = 0;
    coolDown = kCoolDown;
    animator = object().getComponentInParent<gm::Animator>(/*includeInactive=*/true);
    if (gm::SceneObject* zombie = life_.zombie(object())) body_ = zombie->getComponent<gm::RigidBody>();
    // Falls back to a search up the parents when life_ yields no zombie or that object has no
    // body.
    if (!body_) body_ = object().getComponentInParent<gm::RigidBody>(/*includeInactive=*/true);
}

void AttackController::onTriggerEnter(gm::Collider& other) {
    const gm::SceneObject* who = target.get();
    // enter is called before playerInRange is tested, so a second collider of the target is
    // recorded while the flag is already set, and the first one leaving does not end the range.
    if (!who || !other.object().isChildOf(*who) || !inside_.enter(other) || playerInRange) return;
    playerInRange = true;
    host().log().info("Player in range");
}

void AttackController::onTriggerExit(gm::Collider& other) {
    if (inside_.leave(other) && inside_.empty()) playerInRange = false;
}

void AttackController::onUpdate() {
    if (life_.dead(object())) {
        showAttack(false);
        setEnabled(false);  // a body's blow is over for good; it stays frozen as death left it
        return;
    }
    // Counts down out of range too, so stepping out and back in within the cool-down brings no
    // early blow.
    if (attackTime > 0) {
        attackTime -= static_cast<float>(host().clock().deltaTime());
        // Clamped to exactly 0 because the try below tests for equality: 0.01 left less a 0.016
        // frame would stay negative and no blow would ever be tried again.
        if (attackTime < 0) attackTime = 0;
    }
    if (!playerInRange) {
        stopAttack();
        return;
    }
    if (attackTime == 0) {
        tryAttack();
        attackTime = coolDown;
    }
}

void AttackController::onDisable() {
    showAttack(false);
    if (!life_.dead(object())) freeze_.release();
}

void AttackController::tryAttack() {
    const Player* player = Player::Instance();
    Health* health = targetHealth();
    if (!player || !health) return;
    const glm::vec3 here = transform().position();
    // Reach is measured to Player::Instance(), while the damage goes to the Health found from
    // target, so both have to exist.
    if (glm::distance(here, player->transform().position()) > minAttackDistance) return;
    gm::PhysicsWorld* world = gm::PhysicsWorld::current();
    if (!world) return;
    const auto mask = static_cast<std::uint32_t>(allowedTargets);
    if (!world->raycast(here, transform().forward(), 2 * minAttackDistance, mask)) return;
    health->AddjustCurrentHealth(kBlow);
    showAttack(true);
    freeze_.hold(body_.get());
    host().log().info(attackedLine_);
}

void AttackController::stopAttack() {
    showAttack(false);
    freeze_.release();
}

void AttackController::showAttack(bool on) {
    if (shown_ == static_cast<int>(on)) return;  // the animator's parameters are looked up by name
    gm::Animator* a = animator.get();
    // Returns before shown_ is updated, so the value is tried again once an animator is there.
    if (!a) return;
    a->setBool(kAttackParameter, on);
    shown_ = on;
}

Health* AttackController::targetHealth() {
    gm::SceneObject* who = target.get();
    // Also searches again while a live target has no Health, so one that appears later is found.
    if (healthOf_ != who || (who && !health_)) {
        healthOf_ = who;
        health_ = Health::of(who);
        attackedLine_ = who ? who->name() + " attacked" : std::string();
    }
    return health_.get();
}
