/*
 * Forwards on-screen control calls to whichever gun is held at the moment of the call, looked up
 * afresh each time. Only firing keeps state: firing_ links a press to its release across a weapon
 * change. The saw takes the fire calls through a separate lookup.
 */
#include "weapons/HeldGunControls.h"

#include "core/GetReferences.h"
#include "core/Messages.h"
#include "weapons/BasicInputExample.h"
#include "weapons/ChainSaw.h"

BasicInputExample* HeldGunControls::heldGun() const {
    for (const gm::SceneObject* child : object().children())
        if (child->activeInHierarchy() && child->compareTag(tag::CurrentGun))
            return child->getComponent<BasicInputExample>();
    return nullptr;
}

ChainSaw* HeldGunControls::chainSawOut() {
    const gm::SceneObject* saw = GetReferences::ChainSaw.get();
    return saw && saw->activeInHierarchy() ? saw->getComponent<ChainSaw>() : nullptr;
}

void HeldGunControls::FireButtonDown() {
    BasicInputExample* gun = heldGun();
    // The saw gets the press only when no held gun is found, and firing_ is left as it was.
    if (!gun) {
        if (ChainSaw* saw = chainSawOut()) saw->ChainSawOn();
        return;
    }
    // A press on a newly held gun while the old one still fires: only one gun fires at a time.
    if (BasicInputExample* old = firing_.get(); old && old != gun) old->FireButtonUp();
    gun->FireButtonDown();
    firing_ = gun;
}

// When the same gun is still held, it receives FireButtonUp twice, and a gun that was never
// pressed can receive it too, so that method must tolerate both.
void HeldGunControls::FireButtonUp() {
    if (ChainSaw* saw = chainSawOut()) saw->ChainSawOff();
    if (BasicInputExample* gun = firing_.get()) gun->FireButtonUp();
    firing_ = nullptr;
    if (BasicInputExample* gun = heldGun()) gun->FireButtonUp();
}

void HeldGunControls::LookDownGunSights() {
    if (BasicInputExample* gun = heldGun()) gun->LookDownGunSights();
}

void HeldGunControls::LookDownIronSigns() {
    if (BasicInputExample* gun = heldGun()) gun->LookDownIronSigns();
}

void HeldGunControls::Reload() {
    if (BasicInputExample* gun = heldGun()) gun->Reload();
}

void HeldGunControls::InspectGun() {
    if (BasicInputExample* gun = heldGun()) gun->InspectGun();
}

GM_REGISTER(HeldGunControls, "HeldGunControls", gm::Component) {
    t.method<&HeldGunControls::FireButtonDown>("FireButtonDown");
    t.method<&HeldGunControls::FireButtonUp>("FireButtonUp");
    t.method<&HeldGunControls::LookDownGunSights>("LookDownGunSights");
    t.method<&HeldGunControls::LookDownIronSigns>("LookDownIronSigns");
    t.method<&HeldGunControls::Reload>("Reload");
    t.method<&HeldGunControls::InspectGun>("InspectGun");
}
