/*
 * Schedules the magazine's removal and its return together, as two delayed messages that
 * DisableMag and EnableMag answer.
 */
#include "weapons/SniperReload.h"

#include "core/Messages.h"
#include "host/core/Host.h"
#include "weapons/BasicLauncher.h"

void SniperReload::ReloadSniper() {
    // Tested once, at the start: moving later cancels neither pending message here.
    if (BasicLauncher::playerMoving()) return;
    invoke(msg::DisableMag, kOutAfter);
    // Both delays count from this call, so the magazine is gone for 1.5 - 0.5 = 1 second.
    invoke(msg::EnableMag, kBackAfter);
}

void SniperReload::DisableMag() {
    setActive(SniperMag, false);
}

void SniperReload::EnableMag() {
    setActive(SniperMag, true);
}

GM_REGISTER(SniperReload, "SniperReload", gm::Component) {
    t.field<&SniperReload::SniperMag>("SniperMag");
    t.method<&SniperReload::ReloadSniper>("ReloadSniper");
    t.method<&SniperReload::DisableMag>("DisableMag");
    t.method<&SniperReload::EnableMag>("EnableMag");
}
