#pragma once
// The comfort settings of the options screen: "Reduce flashing" and "No jump scares", each an on/off
// button whose label says its state ("Reduce flashing: Off"). Both are off until the player turns
// them on, are stored at once (keys in Comfort.h) and outlive the run; what they calm reads them each
// time it acts, so a change holds from the next frame.
//
// It sits on the options screen itself and writes its labels whenever the screen is shown. A stored
// value other than 0 or 1 (a damaged or hand-edited store) reads as off, and the next press stores
// a clean 1.

#include <string_view>

#include "host/core/Handle.h"
#include "host/core/Register.h"

namespace gm {
class Text;
}

class ComfortSettings : public gm::Component {
    GM_COMPONENT(ComfortSettings)
public:
    gm::Ref<gm::Text> ReduceFlashingLabel;  // may be empty
    gm::Ref<gm::Text> NoJumpScaresLabel;    // may be empty

    // Bound to the buttons: each turns its setting over, stores and saves it, and rewrites its label.
    void ToggleReduceFlashing();
    void ToggleNoJumpScares();

protected:
    void onEnable() override;

private:
    void toggle(std::string_view key);
    void showLabels();
};
