#include "shops/EnableObjectOnCollide.h"

#include <string>

#include "core/GetReferences.h"
#include "core/Messages.h"
#include "core/Score.h"
#include "host/core/Host.h"
#include "host/physics/Collider.h"
#include "shops/Shop.h"
#include "weapons/BasicLauncher.h"
#include "weapons/HoldGun.h"

namespace {

using HighScore::WallGun;

// What each kind flag sells: the gun's registry slot (the gun in hand is not charged for), its price,
// and whether it is a heavy gun (heavy rounds, the heavy HUD counts).
struct Kind {
    bool EnableObjectOnCollide::*flag;
    const gm::ObjectRef& gun;
    WallGun price;
    bool heavy;
};
const Kind kKinds[] = {
    {&EnableObjectOnCollide::isSniper, GetReferences::Sniper, WallGun::Sniper, false},
    {&EnableObjectOnCollide::isM4, GetReferences::M4, WallGun::M4, false},
    {&EnableObjectOnCollide::isSMG, GetReferences::SMG, WallGun::SMG, false},
    {&EnableObjectOnCollide::isRPG, GetReferences::RPG, WallGun::RPG, true},
    {&EnableObjectOnCollide::isAK, GetReferences::AK47, WallGun::AK, false},
    {&EnableObjectOnCollide::isUMP, GetReferences::UMP, WallGun::UMP, false},
    {&EnableObjectOnCollide::isPizzaGun, GetReferences::PizzaGun, WallGun::PizzaGun, true},
};

// The one kind whose flag is set; nullptr when none or several are.
const Kind* kindSold(const EnableObjectOnCollide& station) {
    const Kind* sold = nullptr;
    for (const Kind& k : kKinds) {
        if (!(station.*k.flag)) continue;
        if (sold) return nullptr;
        sold = &k;
    }
    return sold;
}

}  // namespace

void EnableObjectOnCollide::BuyGun() {
    if (BasicLauncher::reloading) return;
    const Kind* kind = kindSold(*this);
    gm::SceneObject* controller = GetReferences::PlayerController.get();
    gm::SceneObject* gun = EnableGun.get();
    HighScore::Score* keeper = game::keeperOn(CoinsInt);
    // Level data that cannot sell is refused before anything changes, with the reason.
    const char* fault = nullptr;
    if (!kind) {
        fault = "set exactly one of its gun flags (isSniper ... isPizzaGun)";
    } else if (!controller) {
        fault = "the registry holds no PlayerController";
    } else if (!gun || gun->parent() != controller) {
        fault = "EnableGun must be one of the guns under PlayerController";
    } else if (!keeper) {
        fault = "CoinsInt carries no score keeper";
    }
    if (fault) {
        host().log().error("EnableObjectOnCollide on '" + object().path() + "': " + fault + "; nothing sold");
        return;
    }

    // Out of melee first: the gun it brings back out counts as the gun in hand.
    if (GetReferences::isOn(GetReferences::ChainSaw)) host().send(controller, msg::IfMeleeSwitchToGun);
    if (!GetReferences::isOn(kind->gun) && !keeper->chargeForGun(kind->price)) {
        invoke(msg::CheckWhichButtonToDisplay, kRecheckDelay);
        return;
    }
    // Out of melee too, and the HUD's counts follow the gun in hand.
    if (!holdGun(*gun)) return;
    host().send(gun, kind->heavy ? msg::BuyHeavyAmmo : msg::BuyAmmo);
    gm::setActive(HeavyAmmoUI, kind->heavy);
    gm::setActive(SmallAmmoUI, !kind->heavy);
    // Even when the reserve was too full to take the rounds, the HUD shows the gun now in hand.
    if (BasicLauncher* launcher = gun->getComponent<BasicLauncher>()) launcher->showCounts();
    invoke(msg::CheckWhichButtonToDisplay, kRecheckDelay);
}

void EnableObjectOnCollide::CheckWhichButtonToDisplay() {
    const HighScore::Score* keeper = game::keeperOn(CoinsInt);
    if (!keeper) return;
    const bool affordable = keeper->coins >= Cost;
    gm::setActive(ActiveButton, affordable);
    gm::setActive(NotEnoughCoins, !affordable);
}

void EnableObjectOnCollide::onTriggerEnter(gm::Collider& other) {
    if (other.object().compareTag(tag::Player)) CheckWhichButtonToDisplay();
}

void EnableObjectOnCollide::onTriggerExit(gm::Collider& other) {
    if (!other.object().compareTag(tag::Player)) return;
    gm::setActive(ActiveButton, false);
    gm::setActive(NotEnoughCoins, false);
}

GM_REGISTER(EnableObjectOnCollide, "EnableObjectOnCollide", gm::Component) {
    t.field<&EnableObjectOnCollide::HeavyAmmoUI>("HeavyAmmoUI");
    t.field<&EnableObjectOnCollide::SmallAmmoUI>("SmallAmmoUI");
    t.field<&EnableObjectOnCollide::Cost>("Cost");
    t.field<&EnableObjectOnCollide::isSniper>("isSniper");
    t.field<&EnableObjectOnCollide::isM4>("isM4");
    t.field<&EnableObjectOnCollide::isSMG>("isSMG");
    t.field<&EnableObjectOnCollide::isRPG>("isRPG");
    t.field<&EnableObjectOnCollide::isAK>("isAK");
    t.field<&EnableObjectOnCollide::isUMP>("isUMP");
    t.field<&EnableObjectOnCollide::isPizzaGun>("isPizzaGun");
    t.field<&EnableObjectOnCollide::ActiveButton>("ActiveButton");
    t.field<&EnableObjectOnCollide::CoinsInt>("CoinsInt");
    t.field<&EnableObjectOnCollide::NotEnoughCoins>("NotEnoughCoins");
    t.field<&EnableObjectOnCollide::EnableGun>("EnableGun");
    t.method<&EnableObjectOnCollide::BuyGun>("BuyGun");
    t.method<&EnableObjectOnCollide::CheckWhichButtonToDisplay>("CheckWhichButtonToDisplay");
}
