/*
 * Measures reach to one object and hides another: target only triggers the removal, DestroyEnemy
 * is what disappears.
 */
#include "enemies/DamageEnemy.h"

#include "enemies/AttackRules.h"
#include "host/core/Host.h"

GM_REGISTER(DamageEnemy, "DamageEnemy", gm::Component) {
    t.field<&DamageEnemy::target>("target");
    t.field<&DamageEnemy::DestroyEnemy>("DestroyEnemy");
    t.field<&DamageEnemy::attackTime>("attackTime");
    t.field<&DamageEnemy::coolDown>("coolDown");
}

void DamageEnemy::onStart() {
    target = host().find("Ghoul");
    attackTime = 0;
    coolDown = kCoolDown;
}

void DamageEnemy::onUpdate() {
    if (!enemies::coolDownDue(attackTime, coolDown, host().clock())) return;
    const gm::SceneObject* ghoul = target.get();
    // An empty target ends the try here, after the timer has already restarted.
    if (!ghoul || !enemies::inReach(transform(), ghoul->transform().position(), kReach)) return;
    gm::setActive(DestroyEnemy, false);
}
