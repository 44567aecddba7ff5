#pragma once
// The number beside a settings slider: writes the slider's value into the Text on its own object,
// as value × scale with `decimals` places and `suffix` ("80%", "65°", "7 m/s"). It follows the
// slider every frame it is shown, so a value set by code (the settings being applied) shows too.

#include <cstdint>
#include <string>

#include "host/core/Register.h"
#include "host/ui/Slider.h"

class SliderValueLabel : public gm::Component {
    GM_COMPONENT(SliderValueLabel)
public:
    gm::Ref<gm::Slider> slider;  // the slider shown; the one on the parent object when not set
    float scale = 1;             // shown number = slider value × scale (100 turns 0..1 into percent)
    std::int32_t decimals = 0;   // places after the point, 0..3
    std::string suffix;          // written right after the number

    // The text for a value, as the label writes it.
    std::string format(float value) const;

protected:
    void onUpdate() override;
};
