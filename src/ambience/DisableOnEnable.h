#pragma once
// Hides its own object a while after each time it is shown: what takes a power-up's indicator off
// the HUD when the effect is over, and any caption or sign that should only show for a moment. The
// two delays are those of the power-ups: the all-kill blast (isboom) and the other timed effects.
// Counted in game seconds, so the count stands still while the game is paused.

#include "host/core/Handle.h"
#include "host/core/Register.h"

namespace gm {
class Text;
}

class DisableOnEnable : public gm::Component {
    GM_COMPONENT(DisableOnEnable)
public:
    static constexpr double kBoomSeconds = 2;    // the blast's indicator
    static constexpr double kTimedSeconds = 11;  // slow time, instant kill, double points, the rest

    bool isboom = false;
    gm::Ref<gm::Text> perktext;  // cleared as the object hides; may be empty

    // Hides its own object and clears perktext (the delayed call each enabling schedules).
    void SetActiveFalse();

protected:
    // Schedules SetActiveFalse. A call still pending from an earlier showing is cancelled first:
    // hidden and shown again before it fell due, the object would otherwise go early.
    void onEnable() override;
};
