/*
 * Sells weapon upgrades by walking one table that ties each registry weapon to its control and its
 * paid flag. Standing in the trigger volume runs Check every step, which only changes what is
 * displayed; a control's click runs CheckWhichButtonToDisplay, which charges the score keeper,
 * messages the weapon and schedules another Check. Both read the balance from the keeper on
 * ScoreInt at the time of the call, so no copy of it can go stale here.
 */
#include "shops/UpgradeMachine.h"

#include "core/GetReferences.h"
#include "core/Messages.h"
#include "core/Prices.h"
#include "host/core/Host.h"
#include "shops/Shop.h"
#include "weapons/BasicLauncher.h"

namespace {

// One row per weapon. The member pointers let the same loops serve every weapon; a new weapon
// needs a row here as well as its two fields and their registration.
struct Weapon {
    // A reference, not a copy: the table is built once, while each test must see what the registry
    // holds at that moment.
    const gm::ObjectRef& slot;  // the registry's weapon
    gm::ObjectRef UpgradeMachine::*control;
    bool UpgradeMachine::*paid;
};
// In the order every step tests them.
const Weapon kWeapons[] = {
    {GetReferences::ChainSaw, &UpgradeMachine::UpgradeChainSaw, &UpgradeMachine::Chainsaw},
    {GetReferences::PizzaGun, &UpgradeMachine::UpgradePizzaGun, &UpgradeMachine::PizzaGun},
    {GetReferences::SMG, &UpgradeMachine::UpgradeSubmachineGun, &UpgradeMachine::SubmachineGun},
    {GetReferences::M4, &UpgradeMachine::UpgradeM4, &UpgradeMachine::M4},
    {GetReferences::Sniper, &UpgradeMachine::UpgradeSniper, &UpgradeMachine::Sniper},
    {GetReferences::PlasmaGun, &UpgradeMachine::UpgradePlasmaGun, &UpgradeMachine::PlasmaGun},
    {GetReferences::RPG, &UpgradeMachine::UpgradeRocketLauncher, &UpgradeMachine::RocketLauncher},
    {GetReferences::Deagle, &UpgradeMachine::UpgradeDeagle, &UpgradeMachine::Deagle},
    {GetReferences::M9, &UpgradeMachine::UpgradeM9, &UpgradeMachine::M9},
    {GetReferences::UMP, &UpgradeMachine::UpgradeUMP, &UpgradeMachine::UMP},
    {GetReferences::FlareGun, &UpgradeMachine::UpgradeFlareGun, &UpgradeMachine::FlareGun},
    {GetReferences::SR9, &UpgradeMachine::UpgradeSR9, &UpgradeMachine::SR9},
    {GetReferences::AK47, &UpgradeMachine::UpgradeAK47, &UpgradeMachine::AK47},
};

}  // namespace

void UpgradeMachine::CheckWhichButtonToDisplay() {
    // Scheduled before the keeper is looked up, so every attempt gets its refresh, even one that
    // buys nothing.
    invoke(msg::Check, kRefreshDelay);
    HighScore::Score* keeper = game::keeperOn(ScoreInt);
    if (!keeper) {
        host().log().error("UpgradeMachine on \"" + object().path() +
                           "\": ScoreInt carries no score keeper; nothing upgraded");
        return;
    }
    for (const Weapon& w : kWeapons) {
        // The balance is read again for each row because an earlier row may have spent it: with
        // 3000 coins and two active unpaid weapons, the first in the table is upgraded, and the
        // 500 left fail the test for the second.
        if (!GetReferences::isOn(w.slot) || this->*w.paid || keeper->coins < game::price::kUpgrade) continue;
        this->*w.paid = true;
        keeper->UpgradeCost();
        host().send(w.slot.get(), msg::Upgrade);
        // The upgrade message goes to any weapon, but only one with a BasicLauncher has counts to
        // redraw.
        if (BasicLauncher* gun = w.slot->getComponent<BasicLauncher>()) gun->showCounts();
    }
}

void UpgradeMachine::Check() {
    const HighScore::Score* keeper = game::keeperOn(ScoreInt);
    // Without a keeper there is no balance to judge, so the controls and the sign stay as they
    // are.
    if (!keeper) return;
    if (keeper->coins < game::price::kUpgrade) {
        host().log().info("Not Enough Points For Upgrade");
        gm::setActive(NotEnoughPoints, true);
        hideControls();
        return;
    }
    const Weapon* shown = nullptr;  // the last active one in table order
    for (const Weapon& w : kWeapons)
        if (GetReferences::isOn(w.slot)) shown = &w;
    // With no weapon active the controls keep their last state rather than being hidden.
    if (!shown) return;
    // Comparing row addresses leaves one control on and turns the others off. With SMG and Deagle
    // both active, shown ends on the Deagle row, so only UpgradeDeagle is visible.
    for (const Weapon& w : kWeapons) gm::setActive(this->*w.control, &w == shown);
}

void UpgradeMachine::hideControls() {
    for (const Weapon& w : kWeapons) gm::setActive(this->*w.control, false);
}

// Reacting to the stay, not just the entry, lets the display follow a weapon switch or a change of
// balance while the player is inside.
void UpgradeMachine::onTriggerStay(gm::Collider& other) {
    if (game::isPlayerBody(other)) Check();
}

void UpgradeMachine::onTriggerExit(gm::Collider& other) {
    if (!game::isPlayerBody(other)) return;
    hideControls();
    gm::setActive(NotEnoughPoints, false);
}

GM_REGISTER(UpgradeMachine, "UpgradeMachine", gm::Component) {
    t.field<&UpgradeMachine::ScoreInt>("ScoreInt");
    t.field<&UpgradeMachine::UpgradeChainSaw>("UpgradeChainSaw");
    t.field<&UpgradeMachine::UpgradePlasmaGun>("UpgradePlasmaGun");
    t.field<&UpgradeMachine::UpgradeSubmachineGun>("UpgradeSubmachineGun");
    t.field<&UpgradeMachine::UpgradeM4>("UpgradeM4");
    t.field<&UpgradeMachine::UpgradeSniper>("UpgradeSniper");
    t.field<&UpgradeMachine::UpgradePizzaGun>("UpgradePizzaGun");
    t.field<&UpgradeMachine::UpgradeRocketLauncher>("UpgradeRocketLauncher");
    t.field<&UpgradeMachine::UpgradeDeagle>("UpgradeDeagle");
    t.field<&UpgradeMachine::UpgradeM9>("UpgradeM9");
    t.field<&UpgradeMachine::UpgradeUMP>("UpgradeUMP");
    t.field<&UpgradeMachine::UpgradeFlareGun>("UpgradeFlareGun");
    t.field<&UpgradeMachine::UpgradeSR9>("UpgradeSR9");
    t.field<&UpgradeMachine::UpgradeAK47>("UpgradeAK47");
    t.field<&UpgradeMachine::NotEnoughPoints>("NotEnoughPoints");
    t.field<&UpgradeMachine::Chainsaw>("Chainsaw");
    t.field<&UpgradeMachine::PlasmaGun>("PlasmaGun");
    t.field<&UpgradeMachine::SubmachineGun>("SubmachineGun");
    t.field<&UpgradeMachine::M4>("M4");
    t.field<&UpgradeMachine::Sniper>("Sniper");
    t.field<&UpgradeMachine::PizzaGun>("PizzaGun");
    t.field<&UpgradeMachine::RocketLauncher>("RocketLauncher");
    t.field<&UpgradeMachine::Deagle>("Deagle");
    t.field<&UpgradeMachine::M9>("M9");
    t.field<&UpgradeMachine::UMP>("UMP");
    t.field<&UpgradeMachine::FlareGun>("FlareGun");
    t.field<&UpgradeMachine::SR9>("SR9");
    t.field<&UpgradeMachine::AK47>("AK47");
    t.method<&UpgradeMachine::CheckWhichButtonToDisplay>("CheckWhichButtonToDisplay");
    t.method<&UpgradeMachine::Check>("Check");
}
