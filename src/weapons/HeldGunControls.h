#pragma once
// The touch controls of whichever gun is held. It sits on the PlayerController object (the camera,
// whose direct children are the twelve guns) and passes each call to the BasicInputExample of the
// active child tagged "CurrentGun"; with none (the chainsaw out, or no gun yet) nothing happens. The
// level's on-screen buttons bind to it: a button's binding names one component of one object, and
// the gun in hand changes. With the chainsaw out (the registry's ChainSaw shown) the fire control
// runs the saw instead: FireButtonDown is its ChainSawOn, FireButtonUp its ChainSawOff.
//
// Fire release: FireButtonUp reaches the gun that took the last forwarded FireButtonDown even when
// another gun is held by then (a switch or a purchase while the button was down), as well as the gun
// held now, so no gun is left firing on its own, not even one put away and taken out again later.

#include "host/core/Handle.h"
#include "host/core/Register.h"

class BasicInputExample;
class ChainSaw;

class HeldGunControls : public gm::Component {
    GM_COMPONENT(HeldGunControls)
public:
    void FireButtonDown();
    void FireButtonUp();
    void LookDownGunSights();
    void LookDownIronSigns();
    void Reload();
    void InspectGun();

    // The weapon controls of the held gun; nullptr when no active child is tagged "CurrentGun" or it
    // has none.
    BasicInputExample* heldGun() const;
    // The chainsaw while it is out; nullptr otherwise.
    static ChainSaw* chainSawOut();

private:
    gm::Ref<BasicInputExample> firing_;  // took the last forwarded FireButtonDown
};
