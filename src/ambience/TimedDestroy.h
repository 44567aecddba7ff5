#pragma once
// Removes its object a while after it is enabled: what keeps shots, flashes, hit effects and
// casings from piling up in the level. The count runs in game seconds, so it stands still while
// the game is paused and runs slower under slow time.

#include "host/core/Register.h"

class TimedDestroy : public gm::Component {
    GM_COMPONENT(TimedDestroy)
public:
    float _destroyDelay = 5;  // game seconds from each enabling (>= 0; less counts as 0)

protected:
    // Each enabling starts a full count; disabling ends the running one.
    void onEnable() override;
    void onDisable() override;

private:
    gm::Sequence DestroyAfterDelay();
};
