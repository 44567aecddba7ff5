#pragma once
// Wipes the player's progress when its scene loads: best score, coins, revive points, player name,
// first-launch flags and every other game setting, saved at once so the wipe survives a crash.
// The host's own settings (window size and mode, input bindings and look settings) are kept
// unless resetHostSettings is set.

#include "host/core/Register.h"

class ResetHighScore : public gm::Component {
    GM_COMPONENT(ResetHighScore)
public:
    bool resetHostSettings = false;

protected:
    void onStart() override;
};
