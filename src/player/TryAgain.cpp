/*
 * Uses up the stored retry flag when the component is enabled; an absent flag reads as 0, which is
 * no retry.
 */
#include "player/TryAgain.h"

#include "host/core/Host.h"
#include "menus/MyPauseMenu.h"

GM_REGISTER(TryAgain, "TryAgain", gm::Component) {
    t.field<&TryAgain::Tryagain>("Tryagain");
}

void TryAgain::onEnable() {
    gm::Settings& store = host().settings();
    if (store.getInt(MyPauseMenu::kTryAgainKey, 0) != 1) return;
    setActive(Tryagain, true);
    store.setInt(MyPauseMenu::kTryAgainKey, 0);
    store.save();
}
