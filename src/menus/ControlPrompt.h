#pragma once
// A control's label that says how to press it without a pointer: writes `text` into the Text on its
// own object, followed by the input bound to `button` on the device the player last used, in
// brackets ("Buy Ammo [E]", "Buy Ammo [D-pad Up]"), and `text` alone for a touch player, who taps
// the control. Follows the device and the player's rebinding every frame it is shown.
//
// Level data ("ControlPrompt"): "text", "button" (a named button, default "Use").

#include <string>

#include "host/core/Register.h"

class ControlPrompt : public gm::Component {
    GM_COMPONENT(ControlPrompt)
public:
    std::string text;
    std::string button = "Use";

protected:
    void onUpdate() override;

private:
    bool written_ = false;
    std::string name_;   // the input last shown
    std::string shown_;  // what the label was given
};
