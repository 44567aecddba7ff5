/*
 * Formats a slider's value and writes it into the Text on the same object.
 */
#include "menus/SliderValueLabel.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "host/ui/Text.h"

std::string SliderValueLabel::format(float value) const {
    const int places = std::clamp(decimals, 0, 3);
    double shown = static_cast<double>(value) * scale;
    if (!std::isfinite(shown)) shown = 0;
    // The limit is half of the last place shown: with 0 places it is 0.5, so -0.4 becomes 0; with
    // 2 places it is 0.005.
    if (std::fabs(shown) < 0.5 * std::pow(10.0, -places)) shown = 0;  // never "-0"
    char number[48];
    std::snprintf(number, sizeof number, "%.*f", places, shown);
    return number + suffix;
}

void SliderValueLabel::onUpdate() {
    const gm::Slider* source = slider.get();
    if (!source && object().parent()) source = object().parent()->getComponent<gm::Slider>();
    gm::Text* text = object().getComponent<gm::Text>();
    if (!source || !text) return;
    std::string next = format(source->getValue());
    // Comparing first leaves the Text untouched in frames where the wording has not changed.
    if (text->text != next) text->setText(std::move(next));
}

GM_REGISTER(SliderValueLabel, "SliderValueLabel", gm::Component) {
    t.field<&SliderValueLabel::slider>("slider");
    t.field<&SliderValueLabel::scale>("scale");
    t.field<&SliderValueLabel::decimals>("decimals");
    t.field<&SliderValueLabel::suffix>("suffix");
}
