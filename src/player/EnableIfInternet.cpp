/*
 * Shows one revive offer on enable while the count that GotRevived raises is zero, and hides the
 * other on disable.
 */
#include "player/EnableIfInternet.h"

#include "core/Saturating.h"

GM_REGISTER(EnableIfInternet, "EnableIfInternet", gm::Component) {
    t.field<&EnableIfInternet::CanRevive>("CanRevive");
    t.field<&EnableIfInternet::CanReviveNoAds>("CanReviveNoAds");
    t.field<&EnableIfInternet::TimesRevived>("TimesRevived");
    t.method<&EnableIfInternet::GotRevived>("GotRevived");
}

void EnableIfInternet::GotRevived() {
    TimesRevived = game::saturatingAdd(TimesRevived, 1);
}

void EnableIfInternet::onEnable() {
    // Nothing is hidden here: after a revive CanReviveNoAds keeps whatever state it had.
    if (TimesRevived == 0) setActive(CanReviveNoAds, true);
}

void EnableIfInternet::onDisable() {
    setActive(CanRevive, false);
}
