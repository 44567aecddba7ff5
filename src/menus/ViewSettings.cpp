/*
 * Moves the view settings between storage, the options screen and the running game. At start the
 * stored values are checked, then applied, and only then shown on the sliders, so the sliders
 * mirror what is in force. A later slider change runs the other way: the value is rounded,
 * compared with the current one, applied and stored. The field of view is held in fieldOfView_,
 * while the look factors and the inversion are read back from the input system each time, so no
 * second copy of them can drift.
 */
#include "menus/ViewSettings.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "core/GetReferences.h"
#include "core/Messages.h"
#include "host/core/Host.h"
#include "host/input/Input.h"
#include "host/render/Camera.h"

namespace {

// Whole units inside [low, high]; a NaN (a bad caller) reads as `low`.
int wholeWithin(float v, int low, int high) {
    // Tested first because clamp lets a NaN through and lround has no usable result for one;
    // infinities give `low` too. Within 50..90, 72.6 gives 73 and 120 gives 90.
    if (!std::isfinite(v)) return low;
    return static_cast<int>(std::lround(std::clamp(v, static_cast<float>(low), static_cast<float>(high))));
}

// Turns a factor into whole percent: 1.25 gives 125. A factor that is not finite gives 0, which is
// below kMinLookPercent and so is replaced by the default at start.
int percentOf(float factor) {
    return std::isfinite(factor) ? static_cast<int>(std::lround(factor * 100)) : 0;
}

void configure(const gm::Ref<gm::Slider>& ref, int low, int high, int value) {
    gm::Slider* slider = ref.get();
    if (!slider) return;
    slider->minValue = static_cast<float>(low);
    slider->maxValue = static_cast<float>(high);
    slider->wholeNumbers = true;
    // Set without running the change bindings: the value is the one just applied, and the other
    // look slider is not set yet.
    slider->value = static_cast<float>(value);
}

// The line that says a stored value was out of range: "fieldOfView: 200 is outside 50..90; 65 is used".
std::string outOfRange(std::string_view key, int value, int low, int high, int fallback,
                       std::string_view unit) {
    std::string line(key);
    line.append(": ").append(std::to_string(value)).append(unit);
    line.append(" is outside ")
        .append(std::to_string(low))
        .append("..")
        .append(std::to_string(high))
        .append(unit);
    line.append("; ").append(std::to_string(fallback)).append(unit).append(" is used");
    return line;
}

}  // namespace

void ViewSettings::onStart() {
    fieldOfView_ = storedFieldOfView();
    applyFieldOfView();
    configure(FieldOfViewSlider, kMinFieldOfView, kMaxFieldOfView, fieldOfView_);

    if (gm::Input* input = gm::Input::current()) {
        int x = percentOf(input->lookSensitivityX());
        int y = percentOf(input->lookSensitivityY());
        // Each factor is judged on its own: with 500 and 80 percent, the first becomes 100 and the
        // second stays 80.
        const auto fallBack = [&](int& percent, std::string_view key) {
            if (percent >= kMinLookPercent && percent <= kMaxLookPercent) return;
            host().log().error(
                outOfRange(key, percent, kMinLookPercent, kMaxLookPercent, kDefaultLookPercent, "%"));
            percent = kDefaultLookPercent;
        };
        fallBack(x, "input.lookSensitivityX");
        fallBack(y, "input.lookSensitivityY");
        // When both percentages match what the input system holds, this changes nothing; a
        // replaced one is handed over here, before the sliders show it.
        setLook(x, y);
        configure(LookXSlider, kMinLookPercent, kMaxLookPercent, x);
        configure(LookYSlider, kMinLookPercent, kMaxLookPercent, y);
    }
    showInvert();
}

// 0 is what a missing key reads as: nothing stored yet, the default without a word.
int ViewSettings::storedFieldOfView() {
    const std::int32_t stored = host().settings().getInt(kFieldOfViewKey, 0);
    if (stored == 0) return kDefaultFieldOfView;
    if (stored >= kMinFieldOfView && stored <= kMaxFieldOfView) return stored;
    // The bad value is not overwritten here. It stays in the store until the player picks another
    // angle, so each start until then logs it again.
    host().log().error(
        outOfRange(kFieldOfViewKey, stored, kMinFieldOfView, kMaxFieldOfView, kDefaultFieldOfView, ""));
    return kDefaultFieldOfView;
}

void ViewSettings::applyFieldOfView() {
    gm::SceneObject* eye = GetReferences::PlayerController.get();
    if (!eye) return;
    if (gm::Camera* camera = eye->getComponent<gm::Camera>())
        camera->fieldOfView = static_cast<float>(fieldOfView_);
    // Sent even when the object has no camera component.
    host().broadcast(eye, msg::SetNormalFieldOfView, static_cast<float>(fieldOfView_),
                     gm::Receiver::Optional);
}

void ViewSettings::AdjustFieldOfView() {
    const gm::Slider* slider = FieldOfViewSlider.get();
    if (!slider) return;
    const int next = wholeWithin(slider->getValue(), kMinFieldOfView, kMaxFieldOfView);
    // A slider value that rounds to the angle in force ends here: moving from 65 to 65.4 neither
    // broadcasts nor saves.
    if (next == fieldOfView_) return;
    fieldOfView_ = next;
    applyFieldOfView();
    host().settings().setInt(kFieldOfViewKey, fieldOfView_);
    host().settings().save();
}

void ViewSettings::AdjustLook() {
    const gm::Input* input = gm::Input::current();
    if (!input) return;
    // Either slider's change sends both factors, so an axis whose slider is missing passes its
    // present factor along and keeps it.
    const auto percent = [](const gm::Ref<gm::Slider>& slider, float keeping) {
        const gm::Slider* s = slider.get();
        return s ? wholeWithin(s->getValue(), kMinLookPercent, kMaxLookPercent) : percentOf(keeping);
    };
    setLook(percent(LookXSlider, input->lookSensitivityX()), percent(LookYSlider, input->lookSensitivityY()));
}

// The input system stores and saves on every call, so a drag that ends where it began writes nothing.
void ViewSettings::setLook(int xPercent, int yPercent) {
    gm::Input* input = gm::Input::current();
    if (!input) return;
    // Compared as rounded percents, because floats seldom hold a factor exactly: one held as 1.1f
    // still counts as 110.
    if (percentOf(input->lookSensitivityX()) == xPercent && percentOf(input->lookSensitivityY()) == yPercent)
        return;
    input->setLookSensitivity(static_cast<float>(xPercent) / 100.0f, static_cast<float>(yPercent) / 100.0f);
}

void ViewSettings::ToggleInvertLook() {
    if (gm::Input* input = gm::Input::current()) input->setInvertLookY(!input->invertLookY());
    // The label is written from the input system's state after the flip, not from a guess at it;
    // without an input system it reads "Off".
    showInvert();
}

void ViewSettings::showInvert() {
    const gm::Input* input = gm::Input::current();
    if (gm::Text* label = InvertLookLabel.get())
        label->setText(std::string("Invert vertical look: ") +
                       (input && input->invertLookY() ? "On" : "Off"));
}

GM_REGISTER(ViewSettings, "ViewSettings", gm::Component) {
    t.field<&ViewSettings::FieldOfViewSlider>("FieldOfViewSlider");
    t.field<&ViewSettings::LookXSlider>("LookXSlider");
    t.field<&ViewSettings::LookYSlider>("LookYSlider");
    t.field<&ViewSettings::InvertLookLabel>("InvertLookLabel");
    t.method<&ViewSettings::AdjustFieldOfView>("AdjustFieldOfView");
    t.method<&ViewSettings::AdjustLook>("AdjustLook");
    t.method<&ViewSettings::ToggleInvertLook>("ToggleInvertLook");
}
