/*
 * Turns the object by the pointer's horizontal movement while the pointer is held inside the touch
 * area.
 */
#include "menus/RotateObjectOnTouch.h"

#include "host/core/Transform.h"
#include "host/input/Input.h"
#include "host/ui/PointerOver.h"

void RotateObjectOnTouch::onUpdate() {
    const gm::Input* input = gm::Input::current();
    if (!InTouchArea || !input) return;
    const gm::PrimaryPointer pointer = gm::primaryPointer(*input);
    if (!pointer.held) return;
    // The movement is already an amount per frame, so no frame time enters: 20 finger pixels give
    // 2 units, a turn of -30 degrees.
    const float swipe = pointer.touch ? input->touches().front().deltaPosition.x * kAxisUnitsPerFingerPixel
                                      : input->getAxis("Mouse X");
    transform().rotate(glm::vec3(0, kDegreesPerAxisUnit * swipe, 0));
}

GM_REGISTER(RotateObjectOnTouch, "RotateObjectOnTouch", gm::Component) {
    t.method<&RotateObjectOnTouch::TouchArea>("TouchArea");
    t.method<&RotateObjectOnTouch::NotTouchArea>("NotTouchArea");
}
