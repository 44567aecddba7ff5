/*
 * Settles which of a booth's signs is visible. Entering the trigger, or a delayed recheck, runs
 * Check, which clears the signs, compares the keeper's coins with the price and then either shows
 * the shortage sign or puts a question to the player. The reply arrives through SmallAmmo,
 * HeavyAmmo or AmmoIsFull, which turn one sign on and hide nothing, so they rely on Check having
 * cleared the rest.
 */
#include "shops/AmmoShop.h"

#include "core/GetReferences.h"
#include "core/Messages.h"
#include "core/Prices.h"
#include "core/Score.h"
#include "host/core/Host.h"
#include "host/physics/Collider.h"

void AmmoShop::hideAll() {
    for (const gm::ObjectRef* sign : {&ActivateSmallAmmo, &ActivateHeavyAmmo, &AmmoFull, &NotEnoughcoins})
        gm::setActive(*sign, false);
}

void AmmoShop::Check() {
    const gm::SceneObject* keeperObject = CoinsInt.get();
    const HighScore::Score* keeper = keeperObject ? keeperObject->getComponent<HighScore::Score>() : nullptr;
    // This return comes before hideAll, so without a keeper the signs stay as they were.
    if (!keeper) {
        host().log().error("AmmoShop on '" + object().path() + "': CoinsInt carries no score keeper");
        return;
    }
    // Has to precede the broadcasts: the answer arrives during them, and hiding afterwards would
    // wipe it out.
    hideAll();
    const std::int32_t price = isHeavyAmmo ? game::price::kHeavyAmmo : game::price::kAmmo;
    // Strictly below: at a price of 100, 99 coins shows the sign and 100 goes on to ask the gun.
    if (keeper->coins < price) {
        gm::setActive(NotEnoughcoins, true);
        return;
    }
    // The gun in hand answers at once, through SmallAmmo, HeavyAmmo or AmmoIsFull.
    gm::SceneObject* player = GetReferences::Player.get();
    if (isAmmo) host().broadcast(player, msg::CheckAmmo, gm::kNoArgument, gm::Receiver::Optional);
    if (isHeavyAmmo) host().broadcast(player, msg::CheckHeavyAmmo, gm::kNoArgument, gm::Receiver::Optional);
}

void AmmoShop::CheckWhichButtonToDisplay() {
    invoke(msg::Check, kRecheckDelay);
}

void AmmoShop::SmallAmmo() {
    gm::setActive(ActivateSmallAmmo, true);
}

void AmmoShop::HeavyAmmo() {
    gm::setActive(ActivateHeavyAmmo, true);
}

void AmmoShop::AmmoIsFull() {
    gm::setActive(AmmoFull, true);
}

void AmmoShop::onTriggerEnter(gm::Collider& other) {
    if (!other.object().compareTag(tag::Player)) return;
    Active = true;
    Check();
}

void AmmoShop::onTriggerExit(gm::Collider& other) {
    // Some other collider leaving must not hide the signs while the player still stands inside.
    if (!other.object().compareTag(tag::Player)) return;
    Active = false;
    hideAll();
}

GM_REGISTER(AmmoShop, "AmmoShop", gm::Component) {
    t.field<&AmmoShop::isHeavyAmmo>("isHeavyAmmo");
    t.field<&AmmoShop::isAmmo>("isAmmo");
    t.field<&AmmoShop::Active>("Active");
    t.field<&AmmoShop::CoinsInt>("CoinsInt");
    t.field<&AmmoShop::ActivateSmallAmmo>("ActivateSmallAmmo");
    t.field<&AmmoShop::ActivateHeavyAmmo>("ActivateHeavyAmmo");
    t.field<&AmmoShop::AmmoFull>("AmmoFull");
    t.field<&AmmoShop::NotEnoughcoins>("NotEnoughcoins");
    t.method<&AmmoShop::Check>("Check");
    t.method<&AmmoShop::CheckWhichButtonToDisplay>("CheckWhichButtonToDisplay");
    t.method<&AmmoShop::SmallAmmo>("SmallAmmo");
    t.method<&AmmoShop::HeavyAmmo>("HeavyAmmo");
    t.method<&AmmoShop::AmmoIsFull>("AmmoIsFull");
}
