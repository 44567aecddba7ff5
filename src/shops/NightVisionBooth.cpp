/*
 * Sells the shared night-vision run. BuyNightVision raises Active to mark a wanted purchase, and
 * CheckWhichButtonToDisplay grants it when the balance suffices and no run is on: it has the
 * keeper charge, clears Active and starts the run. Check then sets the two signs by the balance
 * that is left.
 */
#include "shops/NightVisionBooth.h"

#include "core/Messages.h"
#include "core/Prices.h"
#include "core/Score.h"
#include "host/core/Host.h"
#include "host/physics/Collider.h"
#include "shops/NightVisionRun.h"
#include "shops/Shop.h"

GM_REGISTER(NightVisionBooth, "NightVisionBooth", gm::Component) {
    t.field<&NightVisionBooth::Active>("Active");
    t.field<&NightVisionBooth::insequence>("insequence");
    t.field<&NightVisionBooth::CoinsInt>("CoinsInt");
    t.field<&NightVisionBooth::ActivateNightVisionButton>("ActivateNightVisionButton");
    t.field<&NightVisionBooth::NotEnoughcoins>("NotEnoughcoins");
    t.field<&NightVisionBooth::RecordUI>("RecordUI");
    t.method<&NightVisionBooth::BuyNightVision>("BuyNightVision");
    t.method<&NightVisionBooth::CheckWhichButtonToDisplay>("CheckWhichButtonToDisplay");
    t.method<&NightVisionBooth::Check>("Check");
    t.method<&NightVisionBooth::StopNightVision>("StopNightVision");
}

bool NightVisionBooth::coversThePrice() const {
    const HighScore::Score* keeper = game::keeperOn(CoinsInt);
    // A missing keeper counts as a price not covered: nothing is sold, and Check shows the
    // shortage sign.
    return keeper && keeper->coins >= game::price::kNightVision;
}

void NightVisionBooth::BuyNightVision() {
    Active = true;
    CheckWhichButtonToDisplay();
}

void NightVisionBooth::CheckWhichButtonToDisplay() {
    // The insequence test keeps the player from paying for a second run during the first.
    if (Active && coversThePrice() && !insequence) {
        host().send(CoinsInt.get(), msg::NightVisionCost);
        Active = false;
        startSequence(game::nightvision::run(RecordUI, insequence, nullptr));
    }
    // Outside the branch, so a refused purchase refreshes the signs as well.
    invoke(msg::Check, kCheckDelay);
}

void NightVisionBooth::Check() {
    const bool covered = coversThePrice();
    setActive(ActivateNightVisionButton, covered);
    setActive(NotEnoughcoins, !covered);
}

void NightVisionBooth::StopNightVision() {
    game::nightvision::stop(*this, RecordUI, insequence, nullptr);
}

void NightVisionBooth::onTriggerEnter(gm::Collider& other) {
    if (other.object().compareTag(tag::Player)) Check();
}

void NightVisionBooth::onTriggerExit(gm::Collider& other) {
    if (!other.object().compareTag(tag::Player)) return;
    // Drops a purchase that was wanted but not granted, so a later CheckWhichButtonToDisplay
    // cannot charge for it after the player has left.
    Active = false;
    setActive(ActivateNightVisionButton, false);
    setActive(NotEnoughcoins, false);
}
