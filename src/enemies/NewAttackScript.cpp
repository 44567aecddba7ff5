/*
 * Runs a zombie's strike as a sequence started from trigger events: a stay event sets inrange and
 * starts the wind-up, which waits and then calls Attack, and Attack hands the blow to ZombieBlow.
 * isattacking is the lock between them, so stay events during a wind-up start nothing. The update
 * looks after the voice and the idle state.
 */
#include "enemies/NewAttackScript.h"

#include "core/Messages.h"
#include "host/anim/Animator.h"
#include "host/audio/AudioSource.h"
#include "host/core/Host.h"
#include "host/physics/Collider.h"
#include "host/physics/RigidBody.h"
#include "player/Health.h"

GM_REGISTER(NewAttackScript, "NewAttackScript", gm::Component) {
    t.field<&NewAttackScript::target>("target");
    t.field<&NewAttackScript::coolDown>("coolDown");
    t.field<&NewAttackScript::animator>("animator");
    t.field<&NewAttackScript::isfireghoul>("isfireghoul");
    t.field<&NewAttackScript::isghoul>("isghoul");
    t.field<&NewAttackScript::isslimeghoul>("isslimeghoul");
    t.field<&NewAttackScript::RandomValue>("RandomValue");
    t.field<&NewAttackScript::inrange>("inrange");
    t.field<&NewAttackScript::isattacking>("isattacking");
    t.method<&NewAttackScript::Attack>("Attack");
    t.method<&NewAttackScript::StopAttack>("StopAttack");
}

void NewAttackScript::onStart() {
    target = host().find("Player");
    // An animator set in the level data wins; the lookup fills only an empty reference.
    if (!animator) animator = object().getComponent<gm::Animator>();
    body_ = object().getComponent<gm::RigidBody>();
    voice_ = object().getComponent<gm::AudioSource>();
}

void NewAttackScript::onUpdate() {
    // When no Health is found for the target, the voice keeps the state it has.
    if (gm::AudioSource* voice = voice_.get())
        if (const Health* health = player_.of(target)) voice->setEnabled(health->curHealth > 0);
    if (!isattacking && !inrange) {
        host().log().info("Not in range");
        isattacking = false;
        StopAttack();
    }
}

// Death switches the component off: a wind-up under way must not strike from the body, and one
// that a deactivation cut short must not leave isattacking set for good.
void NewAttackScript::onDisable() {
    stopAllSequences();
    isattacking = false;
}

// Trigger events reach switched-off components too; a dead zombie's volume must stay harmless.
void NewAttackScript::onTriggerStay(gm::Collider& other) {
    // During a wind-up this returns before inrange is set, so a player who leaves and comes back
    // meanwhile counts as inside again only at the first stay event after the strike.
    if (!enabled() || isattacking || !other.object().compareTag(tag::Player)) return;
    inrange = true;
    startSequence(WindUpAndStrike());
}

void NewAttackScript::onTriggerExit(gm::Collider& other) {
    if (other.object().compareTag(tag::Player)) inrange = false;
}

gm::Sequence NewAttackScript::WindUpAndStrike() {
    isattacking = true;
    // A coolDown of 0, below 0 or NaN fails the comparison and waits 0.
    co_await gm::wait(coolDown > 0 ? coolDown : 0);
    Attack();
    isattacking = false;
}

void NewAttackScript::Attack() {
    // Drawn before the checks, so a strike that lands nothing still uses up one draw and changes
    // RandomValue.
    RandomValue = host().chance().range(1, 3);
    const gm::SceneObject* player = target.get();
    if (!player || !enemies::inFront(transform(), player->transform().position())) return;
    if (enemies::isDeadBody(object())) return;
    blow_.land(*this, kinds(), RandomValue, animator.get(), body_.get(), player_.of(target));
}

void NewAttackScript::StopAttack() {
    blow_.stop(kinds(), animator.get(), body_.get());
}
