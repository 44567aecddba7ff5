/*
 * Runs the shared timer and reach tests against one object and then hides another, which it looks
 * up by name afresh on each try that passes.
 */
#include "enemies/AttackEnemy.h"

#include "core/Messages.h"
#include "enemies/AttackRules.h"
#include "host/core/Host.h"

GM_REGISTER(AttackEnemy, "AttackEnemy", gm::Component) {
    t.field<&AttackEnemy::target>("target");
    t.field<&AttackEnemy::attackTime>("attackTime");
    t.field<&AttackEnemy::coolDown>("coolDown");
}

void AttackEnemy::onStart() {
    target = host().findWithTag(tag::Enemy);
    attackTime = 0;
    coolDown = kCoolDown;
}

void AttackEnemy::onUpdate() {
    // The timer restarts before the reach test, so a failed try costs the full wait.
    if (!enemies::coolDownDue(attackTime, coolDown, host().clock())) return;
    const gm::SceneObject* enemy = target.get();
    if (!enemy || !enemies::inReach(transform(), enemy->transform().position(), kReach)) return;
    if (gm::SceneObject* ghoul = host().find("Ghoul")) ghoul->setActive(false);
}
