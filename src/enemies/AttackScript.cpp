/*
 * Drives one zombie's strike in three steps each frame: stop the attack when the player is too
 * far, try a blow when the timer is due, then set the voice from the player's Health. Attack and
 * StopAttack act on the same blow_, which gets the kind flags and the animator and body that
 * onStart gathered.
 */
#include "enemies/AttackScript.h"

#include <glm/geometric.hpp>

#include "core/GetReferences.h"
#include "host/anim/Animator.h"
#include "host/audio/AudioSource.h"
#include "host/core/Host.h"
#include "host/physics/RigidBody.h"
#include "player/Health.h"

GM_REGISTER(AttackScript, "AttackScript", gm::Component) {
    t.field<&AttackScript::target>("target");
    t.field<&AttackScript::attackTime>("attackTime");
    t.field<&AttackScript::coolDown>("coolDown");
    t.field<&AttackScript::animator>("animator");
    t.field<&AttackScript::isfireghoul>("isfireghoul");
    t.field<&AttackScript::isghoul>("isghoul");
    t.field<&AttackScript::isslimeghoul>("isslimeghoul");
    t.field<&AttackScript::RandomValue>("RandomValue");
    t.method<&AttackScript::Attack>("Attack");
    t.method<&AttackScript::StopAttack>("StopAttack");
}

void AttackScript::onStart() {
    target = GetReferences::Player;
    attackTime = 0;
    coolDown = kCoolDown;
    if (!animator) animator = object().getComponent<gm::Animator>();
    body_ = object().getComponent<gm::RigidBody>();
    voice_ = object().getComponent<gm::AudioSource>();
}

void AttackScript::onUpdate() {
    // At exactly 3 m a blow is neither stopped nor landed, since stopping needs more than kReach
    // and inReach needs less.
    if (const gm::SceneObject* player = target.get())
        if (glm::distance(player->transform().position(), transform().position()) > kReach) StopAttack();
    if (enemies::coolDownDue(attackTime, coolDown, host().clock())) Attack();
    // Without a player to ask (no registry yet) the voice is left as it is.
    if (gm::AudioSource* voice = voice_.get())
        if (const Health* health = player_.of(target))
            voice->setEnabled(health->curHealth > 0 && health->ZombieSound);
}

void AttackScript::Attack() {
    RandomValue = host().chance().range(1, 3);
    const gm::SceneObject* player = target.get();
    if (!player || !enemies::inReach(transform(), player->transform().position(), kReach)) return;
    // Tested here and not in onUpdate, so that a call of Attack by its registered name, which
    // bypasses the timer, is covered too.
    if (enemies::isDeadBody(object())) return;
    blow_.land(*this, kinds(), RandomValue, animator.get(), body_.get(), player_.of(target));
}

void AttackScript::StopAttack() {
    blow_.stop(kinds(), animator.get(), body_.get());
}
