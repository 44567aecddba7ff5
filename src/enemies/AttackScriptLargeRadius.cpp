/*
 * Chains the shared timer, reach and dead-body tests and, when they pass, applies kDamage to a
 * Health looked up anew for that strike.
 */
#include "enemies/AttackScriptLargeRadius.h"

#include "enemies/AttackRules.h"
#include "host/core/Host.h"
#include "player/Health.h"

GM_REGISTER(AttackScriptLargeRadius, "AttackScriptLargeRadius", gm::Component) {
    t.field<&AttackScriptLargeRadius::target>("target");
    t.field<&AttackScriptLargeRadius::attackTime>("attackTime");
    t.field<&AttackScriptLargeRadius::coolDown>("coolDown");
}

void AttackScriptLargeRadius::onStart() {
    target = host().find("PlayerController");
    attackTime = 0;
    coolDown = kCoolDown;
}

void AttackScriptLargeRadius::onUpdate() {
    // The timer restarts even when the reach test then fails: a player who steps into reach 0.5 s
    // after a failed try is struck about 1.5 s later.
    if (!enemies::coolDownDue(attackTime, coolDown, host().clock())) return;
    const gm::SceneObject* player = target.get();
    if (!player || !enemies::inReach(transform(), player->transform().position(), kReach)) return;
    if (enemies::isDeadBody(object())) return;
    // The camera object sits under the player, whose Health it is.
    if (Health* health = Health::of(player)) health->AddjustCurrentHealth(kDamage);
}
