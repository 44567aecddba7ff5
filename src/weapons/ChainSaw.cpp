/*
 * Runs the saw's cycle from two sides that share inrange, attack and attackTime. The frame update
 * reads the button, counts the cycle down and opens or closes the attack window. The trigger
 * callbacks note a zombie's touch and write its health. A first touch therefore sets inrange, the
 * next update within the window turns that into attack, and a later physics step kills.
 */
#include "weapons/ChainSaw.h"

#include "core/Messages.h"
#include "host/core/Host.h"
#include "host/input/Input.h"
#include "host/level/Template.h"
#include "host/physics/Collider.h"
#include "host/render/TextureScroll.h"
#include "menus/MyPauseMenu.h"
#include "weapons/base/UltraRealDamageBase.h"

void ChainSaw::onStart() {
    // Both times are set here, so values loaded from level data for these two fields do not last
    // past the start.
    attackTime = kCycleSeconds;
    coolDown = kCycleSeconds;
    if (!scroller) scroller = object().getComponent<gm::TextureScroll>();
}

void ChainSaw::ChainSawOn() {
    active = true;
    setActive(SoundEffect, true);
}

void ChainSaw::ChainSawOff() {
    active = false;
    setActive(SoundEffect, false);
}

void ChainSaw::Upgrade() {
    damage = 1;
}

void ChainSaw::onUpdate() {
    // Read before the cycle, so a press or release takes effect in the same frame.
    if (Pc) readFireButton();
    if (active) {
        runCycle(static_cast<float>(host().clock().deltaTime()));
    } else {
        idle();
    }
}

void ChainSaw::readFireButton() {
    const gm::Input* input = gm::Input::current();
    if (!input) return;
    if (MyPauseMenu::inPlay() && input->getButton("Fire1")) {
        if (!active) ChainSawOn();
        heldByButton_ = true;
    } else if (heldByButton_) {
        heldByButton_ = false;
        ChainSawOff();
    }
}

void ChainSaw::runCycle(float seconds) {
    if (attackTime > 0) {
        attackTime -= seconds;
        // The overshoot is dropped: with 0.01 s left and a 0.016 s frame the countdown reaches
        // -0.006 and restarts at the full coolDown.
        if (attackTime <= 0) attackTime = coolDown;
    }
    gm::TextureScroll* chain = scroller.get();
    if (attackTime >= kAttackUntil) {
        if (inrange) attack = true;
        if (chain) {
            chain->setEnabled(true);
            chain->rate.y = kFastRate;
        }
        return;
    }
    // Below the window the chain slows down, and stops for the last second.
    attack = false;
    if (!chain) return;
    if (attackTime >= 2) {
        chain->rate.y = kSlowingRate;
    } else if (attackTime >= 1) {
        chain->rate.y = kSlowRate;
    } else {
        chain->setEnabled(false);
    }
}

// Refilling the countdown every idle frame makes the next run begin with the window open, whatever
// contact took off it meanwhile.
void ChainSaw::idle() {
    attack = false;
    attackTime = coolDown;
    if (gm::TextureScroll* chain = scroller.get()) chain->setEnabled(false);
}

void ChainSaw::onDisable() {
    heldByButton_ = false;
    if (active) ChainSawOff();
    idle();
}

// Compares against the topmost ancestor, so colliders anywhere in the carrier's hierarchy are
// recognised, not just those near the saw.
bool ChainSaw::carriedBy(const gm::Collider& other) const {
    const gm::SceneObject* root = &object();
    while (root->parent()) root = root->parent();
    return other.object().isChildOf(*root);
}

void ChainSaw::onTriggerStay(gm::Collider& other) {
    if (carriedBy(other)) return;
    gm::SceneObject& touching = other.object();
    const bool zombie = touching.compareTag(tag::Ghoul);
    if (zombie) {
        inrange = true;
        if (active) bleed();
    }
    if (attackTime > 0) {
        // This runs once per touching collider, zombie or not: with a 0.02 s step, three colliders
        // take 0.06 s off, on top of what runCycle subtracts.
        attackTime -= static_cast<float>(host().clock().fixedDeltaTime());
        if (attackTime <= 0) attackTime = coolDown;
    }
    // The health component is looked for upwards from the collider that was touched, so a tagged
    // limb can pass the hit to its body.
    if (zombie && attack)
        if (auto* receiver = touching.getComponentInParent<UltraReal::WeaponSystem::UltraRealDamageBase>())
            receiver->setHealth(-damage);
}

void ChainSaw::onTriggerExit(gm::Collider& other) {
    // While the saw runs, inrange stays set after a zombie leaves, and the countdown is not
    // restarted.
    if (carriedBy(other) || !other.object().compareTag(tag::Ghoul) || active) return;
    inrange = false;
    attackTime = coolDown;
}

void ChainSaw::bleed() {
    const double now = host().clock().time();
    // The next time is shared by all zombies: blood at 5.0 s blocks more until 5.1 s, whichever
    // zombie asks.
    if (!Blood || now < nextBloodAt_) return;
    nextBloodAt_ = now + kBloodSeconds;
    for (const gm::ObjectRef* point : {&WhereToSpawnBlood, &WhereToSpawnBlood1, &WhereToSpawnBlood2})
        if (const gm::SceneObject* at = point->get())
            Blood->instantiate(host(), at->transform().position(), at->transform().rotation());
}

GM_REGISTER(ChainSaw, "ChainSaw", gm::Component) {
    t.field<&ChainSaw::damage>("damage");
    t.field<&ChainSaw::active>("active");
    t.field<&ChainSaw::attack>("attack");
    t.field<&ChainSaw::inrange>("inrange");
    t.field<&ChainSaw::attackTime>("attackTime");
    t.field<&ChainSaw::coolDown>("coolDown");
    t.field<&ChainSaw::SoundEffect>("SoundEffect");
    t.field<&ChainSaw::Blood>("Blood");
    t.field<&ChainSaw::WhereToSpawnBlood>("WhereToSpawnBlood");
    t.field<&ChainSaw::WhereToSpawnBlood1>("WhereToSpawnBlood1");
    t.field<&ChainSaw::WhereToSpawnBlood2>("WhereToSpawnBlood2");
    t.field<&ChainSaw::Pc>("Pc");
    t.field<&ChainSaw::scroller>("scroller");
    t.method<&ChainSaw::ChainSawOn>("ChainSawOn");
    t.method<&ChainSaw::ChainSawOff>("ChainSawOff");
    t.method<&ChainSaw::Upgrade>("Upgrade");
}
