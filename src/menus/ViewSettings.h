#pragma once
// The view settings of the options screen: field of view, the horizontal and vertical look factors
// and the inverted vertical look. All three outlive the run: the field of view is stored here under
// "fieldOfView" (whole degrees), the look factors and the inversion by the input system, which stores
// them itself ("input.lookSensitivityX/Y", "input.invertY").
//
// Before its first frame it reads the stored values, gives its sliders their ranges and values, and
// applies the field of view to the camera on the registry's PlayerController; every change does the
// same. The new normal field of view is also broadcast as "SetNormalFieldOfView" (one float, degrees)
// to that object, for a zoom that returns to it; nothing has to answer.
//
// A stored value outside its range (a damaged or hand-edited store) is replaced by its default, with
// one warning line. It sits on an object that is active from the level's start (the HUD canvas), so
// the settings apply before the options screen is ever opened.

#include <string_view>

#include "host/core/Register.h"
#include "host/ui/Slider.h"
#include "host/ui/Text.h"

class ViewSettings : public gm::Component {
    GM_COMPONENT(ViewSettings)
public:
    static constexpr std::string_view kFieldOfViewKey = "fieldOfView";
    // Vertical field of view, whole degrees.
    static constexpr int kMinFieldOfView = 50;
    static constexpr int kMaxFieldOfView = 90;
    static constexpr int kDefaultFieldOfView = 65;
    // Look factors in percent of the pointer's and the stick's own speed.
    static constexpr int kMinLookPercent = 25;
    static constexpr int kMaxLookPercent = 300;
    static constexpr int kDefaultLookPercent = 100;

    gm::Ref<gm::Slider> FieldOfViewSlider;  // degrees
    gm::Ref<gm::Slider> LookXSlider;        // percent
    gm::Ref<gm::Slider> LookYSlider;        // percent
    gm::Ref<gm::Text> InvertLookLabel;      // "Invert vertical look: On" / "...: Off"

    // Bound to the sliders' changes: each takes its sliders' values (whole units within the ranges),
    // applies and stores them.
    void AdjustFieldOfView();
    void AdjustLook();  // both look sliders
    void ToggleInvertLook();

protected:
    void onStart() override;

private:
    int storedFieldOfView();
    void applyFieldOfView();
    void setLook(int xPercent, int yPercent);
    void showInvert();

    int fieldOfView_ = kDefaultFieldOfView;
};
