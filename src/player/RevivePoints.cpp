/*
 * Shows the stored revive balance, locks or unlocks the confirm button to match, and exchanges
 * points for a revive. The balance is read from the settings on each use and not cached here, so
 * labels and button are only as fresh as the last CheckIfHasEnoughRevivePoints, which runs on
 * enable and after each payment.
 */
#include "player/RevivePoints.h"

#include <string>

#include "core/GetReferences.h"
#include "host/core/Host.h"
#include "host/ui/Button.h"
#include "host/ui/Text.h"
#include "player/EnableIfInternet.h"
#include "player/Health.h"

namespace {

// A label whose object or Text is absent is skipped.
void setText(const gm::ObjectRef& label, std::string_view text) {
    const gm::SceneObject* o = label.get();
    if (gm::Text* t = o ? o->getComponent<gm::Text>() : nullptr) t->setText(std::string(text));
}

}  // namespace

GM_REGISTER(RevivePoints, "RevivePoints", gm::Component) {
    t.field<&RevivePoints::ReviveConfirm>("ReviveConfirm");
    t.field<&RevivePoints::DisplayRevivePoints>("DisplayRevivePoints");
    t.field<&RevivePoints::DisplayRevivePoints1>("DisplayRevivePoints1");
    t.field<&RevivePoints::Info>("Info");
    t.method<&RevivePoints::CheckIfHasEnoughRevivePoints>("CheckIfHasEnoughRevivePoints");
    t.method<&RevivePoints::TakeRevivePoints>("TakeRevivePoints");
    t.method<&RevivePoints::ReviveWithPoints>("ReviveWithPoints");
}

gm::Button* RevivePoints::confirmButton() const {
    const gm::SceneObject* confirm = ReviveConfirm.get();
    return confirm ? confirm->getComponent<gm::Button>() : nullptr;
}

void RevivePoints::CheckIfHasEnoughRevivePoints() {
    const std::int32_t balance = host().settings().getInt(kKey, kStartingBalance);
    const std::string label = std::string(kLabel) + std::to_string(balance);
    setText(DisplayRevivePoints, label);
    setText(DisplayRevivePoints1, label);
    const bool covered = balance >= kPrice;
    if (gm::Button* button = confirmButton()) button->interactable = covered;
    setText(Info, covered ? "" : kRefusal);
}

bool RevivePoints::takePrice() {
    const gm::Button* button = confirmButton();
    gm::Settings& store = host().settings();
    const std::int32_t balance = store.getInt(kKey, kStartingBalance);
    // The button reflects the last refresh, so the balance just read is tested as well; with no
    // Button the price is refused.
    if (!button || !button->interactable || balance < kPrice) {
        setText(Info, kRefusal);
        return false;
    }
    store.setInt(kKey, balance - kPrice);
    store.save();
    // Locks the button again when the rest no longer covers a revive: 25 leaves 15 and stays
    // unlocked, 10 leaves 0 and locks.
    CheckIfHasEnoughRevivePoints();
    return true;
}

void RevivePoints::TakeRevivePoints() {
    takePrice();
}

void RevivePoints::ReviveWithPoints() {
    // Looked up before payment, so a missing Health costs no points.
    Health* health = Health::of(GetReferences::Player.get());
    if (!health) {
        host().log().error("RevivePoints: no Health on the registry's Player; nothing taken");
        return;
    }
    if (!takePrice()) return;
    health->Revive();
    // Searching inactive parents too finds the counter even if its object is switched off by now;
    // with none, the revive goes uncounted.
    if (EnableIfInternet* counter = object().getComponentInParent<EnableIfInternet>(/*includeInactive=*/true))
        counter->GotRevived();
}
