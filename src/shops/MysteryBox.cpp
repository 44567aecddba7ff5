/*
 * Sells a randomly drawn gun and keeps the box's signs and the HUD's ammunition object up to date.
 * A purchase draws a number, looks up its row in kDraws, makes sure the gun can be handed over,
 * charges through the score keeper, and only then swaps guns and sends the rounds. The display is
 * refreshed separately, by a delayed CheckWhichButtonToDisplay that is queued before the outcome
 * is known.
 */
#include "shops/MysteryBox.h"

#include <string>

#include "core/GetReferences.h"
#include "core/Messages.h"
#include "core/Prices.h"
#include "host/core/Host.h"
#include "shops/Shop.h"
#include "weapons/BasicLauncher.h"
#include "weapons/HoldGun.h"

namespace {

// What each number drawn gives: the registry's gun, its ammunition purchase, and whether the draw is
// written to the log (numbers 1 to 6 only, as the box always did).
struct Draw {
    // A reference to the registry's slot, not a copy: the table can be built before the slots are
    // filled, and each purchase reads what the slot holds by then.
    const gm::ObjectRef& gun;
    const gm::Name& ammunition;
    bool logged;
};
// The order is the numbering: the first row is number 1, PizzaGun is 5, RPG 6 and AK47 12. Too few
// rows do not compile, since a missing row would leave its references unbound, and neither do too
// many.
const Draw kDraws[MysteryBox::kGuns] = {
    {GetReferences::M9, msg::BuyAmmo, true},
    {GetReferences::SR9, msg::BuyAmmo, true},
    {GetReferences::Deagle, msg::BuyAmmo, true},
    {GetReferences::SMG, msg::BuyAmmo, true},
    {GetReferences::PizzaGun, msg::BuyHeavyAmmo, true},
    {GetReferences::RPG, msg::BuyHeavyAmmo, true},
    {GetReferences::Sniper, msg::BuyAmmo, false},
    {GetReferences::PlasmaGun, msg::BuyAmmo, false},
    {GetReferences::UMP, msg::BuyAmmo, false},
    {GetReferences::FlareGun, msg::BuyAmmo, false},
    {GetReferences::M4, msg::BuyAmmo, false},
    {GetReferences::AK47, msg::BuyAmmo, false},
};

}  // namespace

void MysteryBox::BuyRandomGun() {
    // Tested before the draw, so a press while a gun is busy leaves MyInt and the display
    // untouched.
    if (BasicLauncher::reloading) return;
    // Stored before payment, so MyInt names the last number drawn even when that draw was not
    // sold.
    MyInt = host().chance().range(1, kGuns);
    invoke(msg::CheckWhichButtonToDisplay, kRefreshDelay);  // whether or not the sale goes through

    // Numbers start at 1 and rows at 0: a draw of 1 reads row 0, and 12 reads row 11.
    const Draw& draw = kDraws[MyInt - 1];
    gm::SceneObject* gun = draw.gun.get();
    HighScore::Score* keeper = game::keeperOn(CoinsInt);
    // Checked before the keeper charges: a gun the box could not hand over must not be paid for.
    const bool inReach = gun && gun->parent() && gun->parent() == GetReferences::PlayerController.get();
    if (!keeper || !inReach) {
        const std::string why = !keeper ? std::string("CoinsInt carries no score keeper")
                                        : "the registry's gun " + std::to_string(MyInt) +
                                              (gun ? " is not one of PlayerController's" : " is missing");
        host().log().error("MysteryBox on \"" + object().path() + "\": " + why + "; nothing sold");
        return;
    }
    // cost() both takes the coins and tells whether it did; on false the held gun has not been
    // touched yet.
    if (!keeper->cost()) return;

    if (!holdGun(*gun)) return;
    if (draw.logged) host().log().info("Mystery Box Gave Gun " + std::to_string(MyInt));
    host().send(gun, draw.ammunition);
    // The gun drawn again was shown already: its counts after the rounds it got, all the same.
    if (BasicLauncher* launcher = gun->getComponent<BasicLauncher>()) launcher->showCounts();
}

void MysteryBox::CheckWhichButtonToDisplay() {
    // Without a keeper the button and the sign stay as they are, while the ammunition object below
    // is still updated.
    if (const HighScore::Score* keeper = game::keeperOn(CoinsInt)) {
        const bool affords = keeper->coins >= game::price::kMysteryBox;
        gm::setActive(ActivateButton, affords);
        gm::setActive(NotEnoughPoints, !affords);
    }
    // Goes by the gun that is out now, not by MyInt. With neither heavy gun out, even with no gun
    // at all, the ordinary object shows.
    const bool heavy =
        GetReferences::isOn(GetReferences::RPG) || GetReferences::isOn(GetReferences::PizzaGun);
    gm::setActive(HeavyAmmoUI, heavy);
    gm::setActive(SmallAmmoUI, !heavy);
}

// BuyRandomGun does not come through here, as holdGun does its swap. After this call no child of
// the controller is tagged "CurrentGun" until something brings a gun out.
void MysteryBox::DeactivateOldGun() {
    gm::SceneObject* controller = GetReferences::PlayerController.get();
    if (!controller) return;
    for (gm::SceneObject* child : controller->children())
        if (child->compareTag(tag::CurrentGun)) {
            child->setTag(std::string(tag::Gun));
            child->setActive(false);
        }
}

void MysteryBox::onTriggerEnter(gm::Collider& other) {
    if (game::isPlayerBody(other)) CheckWhichButtonToDisplay();
}

// The ammunition objects are left alone, because they follow the gun held and not the place where
// the player stands.
void MysteryBox::onTriggerExit(gm::Collider& other) {
    if (!game::isPlayerBody(other)) return;
    gm::setActive(ActivateButton, false);
    gm::setActive(NotEnoughPoints, false);
}

GM_REGISTER(MysteryBox, "MysteryBox", gm::Component) {
    t.field<&MysteryBox::HeavyAmmoUI>("HeavyAmmoUI");
    t.field<&MysteryBox::SmallAmmoUI>("SmallAmmoUI");
    t.field<&MysteryBox::CoinsInt>("CoinsInt");
    t.field<&MysteryBox::ActivateButton>("ActivateButton");
    t.field<&MysteryBox::MyInt>("MyInt");
    t.field<&MysteryBox::NotEnoughPoints>("NotEnoughPoints");
    t.method<&MysteryBox::BuyRandomGun>("BuyRandomGun");
    t.method<&MysteryBox::CheckWhichButtonToDisplay>("CheckWhichButtonToDisplay");
    t.method<&MysteryBox::DeactivateOldGun>("DeactivateOldGun");
}
