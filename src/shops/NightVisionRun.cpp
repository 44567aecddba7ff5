/*
 * Plays a night-vision run as a coroutine that steps the gauge text and reports its state through
 * the caller's flags, with stop as the early way out.
 */
#include "shops/NightVisionRun.h"

#include <string>

#include "core/GetReferences.h"
#include "host/render/Light.h"
#include "host/ui/Text.h"

namespace game::nightvision {

void setGauge(const gm::ObjectRef& recordUI, std::string_view stage) {
    const gm::SceneObject* overlay = recordUI.get();
    if (!overlay) return;
    gm::Text* text = overlay->getComponent<gm::Text>();
    // Inactive children count too, because run writes the first stage before it shows the overlay.
    if (!text) text = overlay->getComponentInChildren<gm::Text>(/*includeInactive=*/true);
    if (text) text->setText(std::string(stage));
}

void switchPlayerLight(bool on) {
    const gm::SceneObject* camera = GetReferences::PlayerController.get();
    if (gm::Light* lamp = camera ? camera->getComponent<gm::Light>() : nullptr) lamp->setEnabled(on);
}

// insequence and turnOn point into the caller and are written again after the waits, so they must
// outlive the sequence.
gm::Sequence run(gm::ObjectRef recordUI, bool& insequence, bool* turnOn) {
    insequence = true;
    setGauge(recordUI, kGaugeStages[0]);
    if (turnOn) {
        *turnOn = true;
    } else {
        switchPlayerLight(true);
    }
    gm::setActive(recordUI, true);
    // Stage 0 is already written: three waits here and one after the loop make 4 * 5 = 20 s.
    for (std::size_t stage = 1; stage < kGaugeStages.size(); ++stage) {
        co_await gm::wait(kStageSeconds);
        setGauge(recordUI, kGaugeStages[stage]);
    }
    co_await gm::wait(kStageSeconds);
    switchPlayerLight(false);
    gm::setActive(recordUI, false);
    insequence = false;
    if (turnOn) *turnOn = false;
}

void stop(gm::Component& owner, const gm::ObjectRef& recordUI, bool& insequence, bool* turnOn) {
    // A cancelled run never reaches its own ending, so the lines below reset the state in its
    // place.
    owner.stopAllSequences();
    gm::setActive(recordUI, false);
    setGauge(recordUI, kGaugeStages[0]);
    insequence = false;
    if (turnOn) {
        *turnOn = false;
    } else {
        switchPlayerLight(false);
    }
}

}  // namespace game::nightvision
