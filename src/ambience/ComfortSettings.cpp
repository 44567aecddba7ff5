/*
 * Shows and flips two stored on/off settings. Each button handler passes its key to toggle, which
 * writes the store, saves it and then redraws through showLabels. No copy of either state is kept
 * here, so the labels are built from the store each time.
 */
#include "ambience/ComfortSettings.h"

#include <string>

#include "ambience/Comfort.h"
#include "host/core/Host.h"
#include "host/ui/Text.h"

GM_REGISTER(ComfortSettings, "ComfortSettings", gm::Component) {
    t.field<&ComfortSettings::ReduceFlashingLabel>("ReduceFlashingLabel");
    t.field<&ComfortSettings::NoJumpScaresLabel>("NoJumpScaresLabel");
    t.method<&ComfortSettings::ToggleReduceFlashing>("ToggleReduceFlashing");
    t.method<&ComfortSettings::ToggleNoJumpScares>("ToggleNoJumpScares");
}

namespace {

void write(const gm::Ref<gm::Text>& ref, std::string_view caption, bool on) {
    if (gm::Text* label = ref.get()) label->setText(std::string(caption) + (on ? ": On" : ": Off"));
}

}  // namespace

void ComfortSettings::onEnable() {
    showLabels();
}

void ComfortSettings::ToggleReduceFlashing() {
    toggle(game::comfort::kReduceFlashingKey);
}

void ComfortSettings::ToggleNoJumpScares() {
    toggle(game::comfort::kNoJumpScaresKey);
}

void ComfortSettings::toggle(std::string_view key) {
    gm::Settings& settings = host().settings();
    // Tests for exactly 1, as the readers in Comfort.h do, so button and label agree: 1 becomes 0,
    // while 0, a missing key or a stray 7 becomes 1.
    settings.setInt(key, settings.getInt(key, 0) == 1 ? 0 : 1);
    settings.save();
    // Must follow setInt, because the captions are read back from the settings.
    showLabels();
}

void ComfortSettings::showLabels() {
    const gm::Settings& settings = host().settings();
    write(ReduceFlashingLabel, "Reduce flashing", game::comfort::reduceFlashing(settings));
    write(NoJumpScaresLabel, "No jump scares", game::comfort::noJumpScares(settings));
}
