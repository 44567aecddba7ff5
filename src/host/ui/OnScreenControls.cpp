/*
 * Turns presses and drags into virtual axis values and button holds on the current Input. Joystick
 * and TouchPad write through setAxes(), while TouchButton uses held_ to match a press with one
 * release. Hiding a control takes the same path as lifting the pointer, so no axis stays deflected
 * and no button stays held.
 */
#include "host/ui/OnScreenControls.h"

#include <glm/geometric.hpp>

#include "host/input/Input.h"
#include "host/ui/Image.h"

namespace gm {

GM_REGISTER(Joystick, "UI.Joystick", Widget) {
    t.field<&Joystick::horizontalAxis>("horizontalAxis");
    t.field<&Joystick::verticalAxis>("verticalAxis");
    t.field<&Joystick::movementRange>("movementRange");
    t.field<&Joystick::colour>("colour");
}

GM_REGISTER(TouchPad, "UI.TouchPad", Widget) {
    t.field<&TouchPad::horizontalAxis>("horizontalAxis");
    t.field<&TouchPad::verticalAxis>("verticalAxis");
    t.field<&TouchPad::xSensitivity>("xSensitivity");
    t.field<&TouchPad::ySensitivity>("ySensitivity");
    t.method<&TouchPad::setXSensitivity>("SetXSensitivity");
    t.method<&TouchPad::setYSensitivity>("SetYSensitivity");
}

GM_REGISTER(TouchButton, "UI.TouchButton", Widget) {
    t.field<&TouchButton::buttonName>("buttonName");
}

namespace {
void setAxes(const std::string& horizontal, const std::string& vertical, glm::vec2 v) {
    Input* input = Input::current();
    if (!input) return;
    // An empty name leaves that direction unconnected.
    if (!horizontal.empty()) input->setVirtualAxis(horizontal, v.x);
    if (!vertical.empty()) input->setVirtualAxis(vertical, v.y);
}
}  // namespace

void Joystick::follow(glm::vec2 position) {
    const Canvas* c = canvas();
    // A range of zero or less counts as 1, which keeps the division below finite.
    const float range = (movementRange > 0 ? movementRange : 1) * (c ? c->scaleFactor() : 1.0f);
    const UiRect r = rect();
    glm::vec2 v = (position - (r.min + r.max) * 0.5f) / range;
    const float length = glm::length(v);
    // Limits the length but keeps the direction: at range 50, an offset of (60, 80) gives (1.2,
    // 1.6), length 2, and becomes (0.6, 0.8).
    if (length > 1) v /= length;
    set(v);
}

void Joystick::set(glm::vec2 v) {
    if (v == value_) return;
    value_ = v;
    setAxes(horizontalAxis, verticalAxis, v);
}

void Joystick::draw(UiPainter& painter) {
    // A disabled Image hides the knob too; with no Image at all the knob still draws.
    if (const Image* pad = object().getComponent<Image>(); pad && !pad->enabled()) return;
    const Canvas* c = canvas();
    const float range = movementRange * (c ? c->scaleFactor() : 1.0f);
    const UiRect r = rect();
    const glm::vec2 centre = (r.min + r.max) * 0.5f + value_ * range;
    const glm::vec2 half = r.size() * 0.25f;
    painter.fillRect({centre - half, centre + half}, colour);
}

void TouchPad::pointerDrag(const PointerEvent& e) {
    const Canvas* c = canvas();
    // Dividing by the scale turns screen pixels into reference pixels: at scale 2, a drag of 80 is
    // 40, and 40 / 400 gives 0.1 at sensitivity 1.
    const float scale = c ? c->scaleFactor() : 1.0f;
    set(e.delta / (scale * kReferencePixelsPerUnit) * glm::vec2(xSensitivity, ySensitivity));
}

void TouchPad::set(glm::vec2 v) {
    setAxes(horizontalAxis, verticalAxis, v);
}

void TouchButton::pointerDown(const PointerEvent&) {
    if (held_) return;
    held_ = true;
    if (Input* input = Input::current()) input->pressVirtualButton(buttonName);
}

void TouchButton::release() {
    if (!held_) return;
    held_ = false;
    if (Input* input = Input::current()) input->releaseVirtualButton(buttonName);
}

}  // namespace gm
