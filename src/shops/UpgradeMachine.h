#pragma once
// The upgrade machine behind the force field: upgrades the weapon in the player's hands for 2500
// coins (game::price::kUpgrade). While the player's body stands in its trigger volume it shows the
// one upgrade control of the active weapon, or a sign that the balance is too low. Each of the
// thirteen weapons (the chainsaw and the twelve guns) is paid for at most once per level load.
//
// The machine upgrades the weapon itself, right after the score keeper charged for it (the weapon's
// own "Upgrade": BasicLauncher's upgraded ammunition, the chainsaw's damage), so an upgrade is never
// had for nothing; the controls call only CheckWhichButtonToDisplay.
//
// Weapons are tested in this order, which decides which control shows when several are active (the
// last wins): ChainSaw, PizzaGun, SMG, M4, Sniper, PlasmaGun, RPG, Deagle, M9, UMP, FlareGun, SR9, AK47.

#include "host/core/Register.h"

class UpgradeMachine : public gm::Component {
    GM_COMPONENT(UpgradeMachine)
public:
    static constexpr double kRefreshDelay = 0.2;  // game seconds from a purchase attempt to the refresh

    gm::ObjectRef ScoreInt;  // carries the score keeper
    // The thirteen upgrade controls; each one's click calls CheckWhichButtonToDisplay.
    gm::ObjectRef UpgradeChainSaw;
    gm::ObjectRef UpgradePlasmaGun;
    gm::ObjectRef UpgradeSubmachineGun;
    gm::ObjectRef UpgradeM4;
    gm::ObjectRef UpgradeSniper;
    gm::ObjectRef UpgradePizzaGun;
    gm::ObjectRef UpgradeRocketLauncher;
    gm::ObjectRef UpgradeDeagle;
    gm::ObjectRef UpgradeM9;
    gm::ObjectRef UpgradeUMP;
    gm::ObjectRef UpgradeFlareGun;
    gm::ObjectRef UpgradeSR9;
    gm::ObjectRef UpgradeAK47;
    gm::ObjectRef NotEnoughPoints;  // the balance-too-low sign
    // Paid for at this machine; false at each level load, then only ever set.
    bool Chainsaw = false;
    bool PlasmaGun = false;
    bool SubmachineGun = false;
    bool M4 = false;
    bool Sniper = false;
    bool PizzaGun = false;
    bool RocketLauncher = false;
    bool Deagle = false;
    bool M9 = false;
    bool UMP = false;
    bool FlareGun = false;
    bool SR9 = false;
    bool AK47 = false;

    // The purchase: every active weapon not yet paid for is charged and upgraded while the balance,
    // read afresh for each, covers the price. The refresh follows 0.2 s later.
    void CheckWhichButtonToDisplay();
    // The refresh: the control of the active weapon, or with too little coins the sign (and the log
    // line "Not Enough Points For Upgrade"). The sign stays up once shown until the player leaves.
    // Runs every fixed step while the player stands inside. It does not look at the paid flags.
    void Check();

protected:
    void onTriggerStay(gm::Collider& other) override;
    void onTriggerExit(gm::Collider& other) override;

private:
    void hideControls();
};
