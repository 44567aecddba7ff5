#pragma once
// A display model that a horizontal swipe turns about its own up axis: while the pointer is inside
// the touch area (whose enter and exit bindings call the operations) and pressed, each unit of the
// "Mouse X" axis turns it 15 degrees the other way. A finger's swipe counts as the mouse's: while a
// finger touches, its movement stands in for "Mouse X" (which follows the mouse only), at the mouse's
// default 0.1 axis units per pixel.

#include "host/core/Register.h"

class RotateObjectOnTouch : public gm::Component {
    GM_COMPONENT(RotateObjectOnTouch)
public:
    static constexpr float kDegreesPerAxisUnit = -15;
    static constexpr float kAxisUnitsPerFingerPixel = 0.1f;

    void TouchArea() { InTouchArea = true; }
    void NotTouchArea() { InTouchArea = false; }
    bool inTouchArea() const { return InTouchArea; }

protected:
    void onUpdate() override;

private:
    bool InTouchArea = false;
};
