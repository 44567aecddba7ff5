#pragma once
// Tells a level entered through a retry from one loaded any other way. The game-over screen's retry
// stores 1 under "TryAgain" before it reloads the level (Health.ActivateTryAgain); whenever this
// component is enabled and finds 1 there, it shows `Tryagain` and stores 0, saved at once, so the
// retry is seen once. Any other value shows nothing and stays as it is.

#include "host/core/Register.h"

class TryAgain : public gm::Component {
    GM_COMPONENT(TryAgain)
public:
    gm::ObjectRef Tryagain;  // shown after a retry

protected:
    void onEnable() override;
};
