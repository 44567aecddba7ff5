#pragma once
// Counts the revives of this level load and switches the revive offers of the game-over screen: each
// time it is enabled (the screen shows) the offer `CanReviveNoAds` is shown while no revive has
// happened yet; when it is disabled (the screen hides) `CanRevive` is hidden. The count is not
// stored: a reload starts it at 0 again.

#include <cstdint>

#include "host/core/Register.h"

class EnableIfInternet : public gm::Component {
    GM_COMPONENT(EnableIfInternet)
public:
    gm::ObjectRef CanRevive;       // hidden whenever this component is disabled
    gm::ObjectRef CanReviveNoAds;  // shown while no revive has happened in this level load
    std::int32_t TimesRevived = 0;

    void GotRevived();

protected:
    void onEnable() override;
    void onDisable() override;
};
