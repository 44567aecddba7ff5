#pragma once
// Revive points: the balance that pays for revives, kept in the stored settings under "RevivePoints"
// across runs (a new installation starts with 10, enough for one revive). It sits on the game-over
// screen: two labels show the balance, the confirm control is interactable exactly while the balance
// covers a revive, and a label shows the refusal.
//
// ReviveWithPoints is the one operation the confirm control calls: it takes the price and only when
// it was taken revives the player (Health.Revive on the registry's Player) and counts the revive
// (EnableIfInternet.GotRevived on this screen). A revive is refused, with the balance unchanged and
// the refusal shown, while the balance is below the price or the control is locked, so revives never
// come free. Every change of the balance is saved at once.

#include <cstdint>
#include <string_view>

#include "host/core/Register.h"

namespace gm {
class Button;
}

class RevivePoints : public gm::Component {
    GM_COMPONENT(RevivePoints)
public:
    static constexpr std::string_view kKey = "RevivePoints";
    static constexpr std::int32_t kStartingBalance = 10;  // read when nothing is stored
    static constexpr std::int32_t kPrice = 10;
    static constexpr std::string_view kLabel = "Revive Points: ";
    static constexpr std::string_view kRefusal = "You need 10 revive points!";

    gm::ObjectRef ReviveConfirm;  // carries the confirm Button; the level data sets it non-interactable
    gm::ObjectRef DisplayRevivePoints;
    gm::ObjectRef DisplayRevivePoints1;
    gm::ObjectRef Info;  // the refusal label

    // Both labels show the balance; the confirm control unlocks when it covers a revive and locks,
    // with the refusal shown, when it does not. Runs whenever the screen shows.
    void CheckIfHasEnoughRevivePoints();
    // Takes the price, saved at once, or shows the refusal. Revives no one (see ReviveWithPoints).
    void TakeRevivePoints();
    void ReviveWithPoints();

protected:
    void onEnable() override { CheckIfHasEnoughRevivePoints(); }

private:
    gm::Button* confirmButton() const;
    bool takePrice();  // true when the price was taken
};
