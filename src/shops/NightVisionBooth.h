#pragma once
// The night-vision booth: sells one run of night vision (20 s of game time, NightVisionRun.h) for
// game::price::kNightVision coins (core/Prices.h). Its trigger volume reacts only to the collider
// tagged "Player": on entry it shows the buy control when the balance covers the price and the
// balance-too-low sign when it does not; on exit it hides both and forgets a request it refused.
//
// The buy control calls BuyNightVision. The keeper's NightVisionCost deducts without a test of the
// balance, so the booth tests it first: a request while the balance is short, or while a run of this
// booth is on, charges nothing and starts nothing, and stays pending until the next purchase attempt
// or until the player leaves. The display is refreshed 0.2 s after every attempt.

#include "host/core/Register.h"

class NightVisionBooth : public gm::Component {
    GM_COMPONENT(NightVisionBooth)
public:
    static constexpr double kCheckDelay = 0.2;  // game seconds from a purchase attempt to the refresh

    bool Active = false;                      // a purchase was requested
    bool insequence = false;                  // a run is on
    gm::ObjectRef CoinsInt;                   // the score keeper's object
    gm::ObjectRef ActivateNightVisionButton;  // the buy control
    gm::ObjectRef NotEnoughcoins;             // the balance-too-low sign
    gm::ObjectRef RecordUI;                   // the gauge overlay

    void BuyNightVision();
    void CheckWhichButtonToDisplay();
    void Check();
    void StopNightVision();

protected:
    void onTriggerEnter(gm::Collider& other) override;
    void onTriggerExit(gm::Collider& other) override;

private:
    bool coversThePrice() const;  // false without a keeper
};
