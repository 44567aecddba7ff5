/*
 * Compares the stored best score with a threshold at start and leaves the result in the button's
 * interactable flag, which the later message request reads instead of comparing again.
 */
#include "core/HowManyPointsTillUnlock.h"

#include <algorithm>
#include <limits>

#include "host/core/Host.h"
#include "host/ui/Button.h"
#include "host/ui/Text.h"

void HowManyPointsTillUnlock::onStart() {
    highScore = host().settings().getInt(highScoreKey, 0);
    // A score equal to the threshold unlocks; a lower one leaves the button's flag as it was.
    if (highScore < PointsToUnlock) return;
    if (gm::Button* b = object().getComponent<gm::Button>()) b->interactable = true;
}

void HowManyPointsTillUnlock::HowManyPointsDoINeed() {
    const gm::Button* b = object().getComponent<gm::Button>();
    // With no button on the object the message is still shown.
    if (b && b->interactable) return;
    // Worked in 64 bits and clamped: a best score near the 32-bit limits must not overflow it.
    const std::int64_t wide = std::int64_t{PointsToUnlock} - highScore;
    // With PointsToUnlock 5000 and a best of 3200 the text asks for 1800.
    const auto needed = static_cast<std::int32_t>(std::clamp<std::int64_t>(
        wide, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
    if (gm::Text* t = DisplayInfo.get())
        t->setText("To Unlock This You Need To Beat Your High Score By " + std::to_string(needed) +
                   " Points");
}

GM_REGISTER(HowManyPointsTillUnlock, "HowManyPointsTillUnlock", gm::Component) {
    t.field<&HowManyPointsTillUnlock::PointsToUnlock>("PointsToUnlock");
    t.field<&HowManyPointsTillUnlock::DisplayInfo>("DisplayInfo");
    t.method<&HowManyPointsTillUnlock::HowManyPointsDoINeed>("HowManyPointsDoINeed");
}
