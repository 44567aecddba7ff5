#pragma once
// An ammunition booth: sells rounds for the held gun, 120 at the small-ammo booth and 10 heavy rounds
// at the heavy-ammo booth, each for 100 coins. When the player walks in, and 0.2 s after each
// purchase, it checks: below the price it shows only its balance-too-low sign; otherwise it asks the
// held gun (a broadcast to the player that only the gun in hand receives), and the gun's answer shows
// the buy control or the ammunition-is-full sign. Leaving hides everything.
//
// Each check starts from no sign at all, so what shows is the answer to this check: a buy control
// from an earlier check never stays beside the full sign, nor while no gun is held (chainsaw out),
// where a purchase would take the coins and give nothing.
//
// The sale itself is the score keeper's ammocost or heavyammocost, bound in the level data to the
// buy control next to this booth's CheckWhichButtonToDisplay. The guns answer to the registry's
// SmallAmmoBooth and HeavyAmmoBooth, so each booth's object must be the one in its slot; the trigger
// volume is on the same object and reacts only to colliders tagged "Player".

#include "host/core/Register.h"

class AmmoShop : public gm::Component {
    GM_COMPONENT(AmmoShop)
public:
    static constexpr double kRecheckDelay = 0.2;  // game seconds from a purchase to the check

    bool isHeavyAmmo = false;  // the heavy-ammo booth
    bool isAmmo = false;       // the small-ammo booth
    bool Active = false;       // the player is in the volume; nothing reads it
    gm::ObjectRef CoinsInt;    // carries the score keeper
    gm::ObjectRef ActivateSmallAmmo;
    gm::ObjectRef ActivateHeavyAmmo;
    gm::ObjectRef AmmoFull;
    gm::ObjectRef NotEnoughcoins;

    void Check();
    void CheckWhichButtonToDisplay();  // Check, 0.2 s later
    // The held gun's answers.
    void SmallAmmo();
    void HeavyAmmo();
    void AmmoIsFull();

protected:
    void onTriggerEnter(gm::Collider& other) override;
    void onTriggerExit(gm::Collider& other) override;

private:
    void hideAll();
};
