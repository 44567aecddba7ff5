/*
 * Heals on a timer: an update passes the cool-down test, then the reach test, then adds kHeal
 * through the player's Health.
 */
#include "enemies/HealthPack.h"

#include "enemies/AttackRules.h"
#include "host/core/Host.h"
#include "player/Health.h"

GM_REGISTER(HealthPack, "HealthPack", gm::Component) {
    t.field<&HealthPack::target>("target");
    t.field<&HealthPack::attackTime>("attackTime");
    t.field<&HealthPack::coolDown>("coolDown");
}

void HealthPack::onStart() {
    target = host().find("Player");
    attackTime = 0;
    coolDown = kCoolDown;
}

void HealthPack::onUpdate() {
    // The timer is asked first, so frames between tries skip the player lookup and the distance
    // test.
    if (!enemies::coolDownDue(attackTime, coolDown, host().clock())) return;
    const gm::SceneObject* player = target.get();
    if (!player || !enemies::inReach(transform(), player->transform().position(), kReach)) return;
    if (Health* health = Health::of(player)) health->AddjustCurrentHealth(kHeal);
}
