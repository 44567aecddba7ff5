#include "enemies/DamagePlayer.h"

#include "enemies/AttackRules.h"
#include "host/core/Host.h"
#include "player/Health.h"

GM_REGISTER(DamagePlayer, "DamagePlayer", gm::Component) {
    t.field<&DamagePlayer::target>("target");
}

void DamagePlayer::onStart() {
    target = host().find("PlayerController");
}

// Trigger events reach switched-off components too.
void DamagePlayer::onTriggerEnter(gm::Collider&) {
    if (!enabled() || enemies::isDeadBody(object())) return;
    // The camera object sits under the player, whose Health it is.
    if (Health* health = Health::of(target.get())) health->AddjustCurrentHealth(kDamage);
    host().log().info("ouchfire");
}
