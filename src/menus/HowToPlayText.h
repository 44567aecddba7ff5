#pragma once
// The body of the How to Play screen, written for the device the player uses now: the keys and
// mouse buttons actually bound (after any rebinding), the gamepad's buttons, or the on-screen
// controls of a touch screen. It is rewritten while the screen shows, so picking up the pad or
// touching the screen changes it at once.

#include <string>

#include "host/core/Register.h"
#include "host/input/Input.h"
#include "host/ui/Text.h"

class HowToPlayText : public gm::Component {
    GM_COMPONENT(HowToPlayText)
public:
    gm::Ref<gm::Text> Body;  // the Text on this object when not set

    // The whole body for a device and a set of bindings.
    static std::string textFor(gm::InputDevice device, const gm::Bindings& bindings);

protected:
    void onEnable() override { onUpdate(); }
    void onUpdate() override;
};
