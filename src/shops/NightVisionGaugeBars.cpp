/*
 * Polls the gauge's text each frame and turns its place in kGaugeStages into a number of lit bars.
 */
#include "shops/NightVisionGaugeBars.h"

#include <algorithm>

#include "host/ui/Text.h"
#include "shops/NightVisionRun.h"

GM_REGISTER(NightVisionGaugeBars, "NightVisionGaugeBars", gm::Component) {
    t.field<&NightVisionGaugeBars::Gauge>("Gauge");
    t.field<&NightVisionGaugeBars::Bars>("Bars");
}

void NightVisionGaugeBars::onUpdate() {
    const gm::Text* gauge = Gauge.get();
    if (!gauge) return;
    const auto& stages = game::nightvision::kGaugeStages;
    const auto stage = std::find(stages.begin(), stages.end(), gauge->text);
    if (stage == stages.end()) return;
    // "Y" is at index 2 of 4, so 4 - 2 = 2: Bars[0] and Bars[1] are on, later ones off.
    const std::size_t lit = static_cast<std::size_t>(stages.end() - stage);
    for (std::size_t i = 0; i < Bars.size(); ++i) setActive(Bars[i], i < lit);
}
