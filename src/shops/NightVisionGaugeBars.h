#pragma once
// The night-vision gauge drawn as a battery. The runs write their stage into the gauge's text widget
// ("a", "Z", "Y", "X": NightVisionRun.h); this shows as many of `Bars` as the stage leaves, four for
// "a" down to one for "X", so the player reads the time left at a glance. Bars are listed in the
// order they go out last to first; a text that is no stage leaves them as they are.

#include <vector>

#include "host/core/Register.h"

namespace gm {
class Text;
}

class NightVisionGaugeBars : public gm::Component {
    GM_COMPONENT(NightVisionGaugeBars)
public:
    gm::Ref<gm::Text> Gauge;          // the text widget the runs write
    std::vector<gm::ObjectRef> Bars;  // the bar that lasts longest first

protected:
    void onUpdate() override;
};
