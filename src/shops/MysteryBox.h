#pragma once
// The mystery box: a station that sells a random gun for 500 coins (game::price::kMysteryBox). While
// the player's body stands in its trigger volume it shows its buy control, or a sign that the balance
// is too low. A purchase draws one of the twelve guns with equal chance (the gun already held too),
// puts it into the player's hands with one ammunition purchase (120 rounds, or 10 heavy ones for the
// rocket launcher and the pizza gun) and refreshes the display 0.2 s later.
//
// Nothing is handed out unpaid: the gun comes only when the score keeper on CoinsInt actually took
// the 500 coins (a buy control pressed after the balance fell short gets the keeper's "Not Enough
// Points" and nothing else). While a gun is busy firing or reloading (BasicLauncher::reloading) a
// purchase does nothing at all.

#include <cstdint>

#include "host/core/Register.h"

class MysteryBox : public gm::Component {
    GM_COMPONENT(MysteryBox)
public:
    static constexpr std::int32_t kGuns = 12;     // MyInt is drawn from 1..kGuns
    static constexpr double kRefreshDelay = 0.2;  // game seconds from a purchase to the display refresh

    gm::ObjectRef HeavyAmmoUI;      // HUD object shown while the rocket launcher or pizza gun is held
    gm::ObjectRef SmallAmmoUI;      // HUD object shown while any other gun is held
    gm::ObjectRef CoinsInt;         // carries the score keeper
    gm::ObjectRef ActivateButton;   // the buy control; the level binds its click to BuyRandomGun
    std::int32_t MyInt = 0;         // the last number drawn, 1..kGuns (0 before the first)
    gm::ObjectRef NotEnoughPoints;  // the balance-too-low sign

    void BuyRandomGun();
    // The buy control or the sign by the balance, and the ammunition object by the gun held. Runs
    // when the player enters and 0.2 s after each purchase, not while the player stands inside.
    void CheckWhichButtonToDisplay();
    void DeactivateOldGun();  // the held gun retagged "Gun" and hidden

protected:
    void onTriggerEnter(gm::Collider& other) override;
    void onTriggerExit(gm::Collider& other) override;
};
