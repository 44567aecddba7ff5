/*
 * Supplies the timer, reach and dead-body tests that the attack components chain, timer first, and
 * a cached lookup of the player's Health. Apart from that cache and the caller's own attackTime,
 * nothing is kept between calls.
 */
#include "enemies/AttackRules.h"

#include <glm/geometric.hpp>

#include "core/Messages.h"
#include "host/core/Clock.h"
#include "host/core/SceneObject.h"
#include "player/Health.h"
#include "weapons/BasicDamage.h"

namespace enemies {

bool coolDownDue(float& attackTime, float coolDown, const gm::Clock& clock) {
    if (clock.timeScale() <= 0) return false;
    if (attackTime > 0) {
        attackTime -= static_cast<float>(clock.deltaTime());
        // Stopping at exactly 0 lets the equality test below succeed: 0.01 s left and a step of
        // 0.02 s give 0, not -0.01.
        if (attackTime < 0) attackTime = 0;
    }
    if (attackTime != 0) return false;
    attackTime = coolDown > 0 ? coolDown : 0;
    return true;
}

bool inFront(const gm::Transform& self, glm::vec3 target) {
    const glm::vec3 offset = target - self.position();
    const float distance = glm::length(offset);
    // The distance test comes first because a zero offset divided by its length would give NaN.
    return distance > 0 && glm::dot(offset / distance, self.forward()) > 0;
}

bool inReach(const gm::Transform& self, glm::vec3 target, float reach) {
    return glm::distance(target, self.position()) < reach && inFront(self, target);
}

bool isDeadBody(const gm::SceneObject& zombie) {
    if (zombie.compareTag(tag::DeadGhoul)) return true;
    const BasicDamage* damage = zombie.getComponent<BasicDamage>();
    return damage && damage->Health() <= 0;
}

Health* PlayerHealth::of(const gm::ObjectRef& target) {
    if (!(target == target_) || !health_) {
        target_ = target;
        health_ = Health::of(target.get());
    }
    return health_.get();
}

}  // namespace enemies
