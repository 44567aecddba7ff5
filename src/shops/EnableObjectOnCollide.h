#pragma once
// A wall-gun station: sells one gun. While the player stands in its trigger volume it shows its buy
// control when the balance reaches Cost, else a sign that the balance is too low; leaving hides both.
// Buying (BuyGun, the buy control's click) puts away the held gun, hands out the station's gun with
// one ammunition purchase (+120 rounds, +10 heavy rounds for the rocket launcher and the pizza gun)
// and shows the HUD's matching ammunition text. The score keeper takes the gun's price, only when the
// balance covers it and only when the player does not already hold that gun: a held gun is topped
// up for free. Nothing is handed out when the keeper refuses the price, nor while a gun is busy
// (BasicLauncher::reloading).
//
// The component sits on the object that carries the trigger volume; it reacts only to colliders
// tagged "Player". One kind flag says which gun it sells; EnableGun must be that gun's object (a
// direct child of the registry's PlayerController) and Cost that gun's price (core/Prices.h).

#include <cstdint>

#include "host/core/Register.h"

class EnableObjectOnCollide : public gm::Component {
    GM_COMPONENT(EnableObjectOnCollide)
public:
    static constexpr double kRecheckDelay = 0.2;  // game seconds from a purchase to the display refresh

    gm::ObjectRef HeavyAmmoUI;  // HUD counts shown after buying the rocket launcher or the pizza gun
    gm::ObjectRef SmallAmmoUI;  // HUD counts shown after buying any other gun
    std::int32_t Cost = 0;      // the balance the buy control needs; set to the gun's price
    bool isSniper = false;
    bool isM4 = false;
    bool isSMG = false;
    bool isRPG = false;
    bool isAK = false;
    bool isUMP = false;
    bool isPizzaGun = false;
    gm::ObjectRef ActiveButton;    // the buy control; its click calls BuyGun (level data)
    gm::ObjectRef CoinsInt;        // carries the score keeper
    gm::ObjectRef NotEnoughCoins;  // the balance-too-low sign
    gm::ObjectRef EnableGun;       // the gun handed out

    void BuyGun();
    void CheckWhichButtonToDisplay();

protected:
    void onTriggerEnter(gm::Collider& other) override;
    void onTriggerExit(gm::Collider& other) override;
};
