/*
 * Turns pointer positions and steps into a value, and the value back into a picture. Presses,
 * drags and steps all end in setValue(), which passes the number through fit() and runs the
 * bindings only on a real change. draw() goes the other way, placing the handle by
 * normalizedValue().
 */
#include "host/ui/Slider.h"

#include <algorithm>
#include <cmath>

namespace gm {

GM_REGISTER(Slider, "UI.Slider", Widget) {
    t.field<&Slider::minValue>("minValue");
    t.field<&Slider::maxValue>("maxValue");
    t.field<&Slider::value>("value");
    t.field<&Slider::wholeNumbers>("wholeNumbers");
    t.field<&Slider::interactable>("interactable");
    t.field<&Slider::onValueChanged>("onValueChanged");
    t.field<&Slider::colour>("colour");
    t.method<&Slider::setValue>("SetValue");
}

float Slider::fit(float v) const {
    if (!std::isfinite(v)) v = minValue;  // a NaN from a bad caller would stick forever
    // std::clamp needs its low bound first, so a backwards range such as 10..0 is sorted here.
    v = std::clamp(v, std::min(minValue, maxValue), std::max(minValue, maxValue));
    return wholeNumbers ? std::round(v) : v;
}

void Slider::setValue(float v) {
    const float next = fit(v);
    if (next == value) return;
    // Stored before the bindings run, so a handler that sets the same value again returns at once
    // instead of recursing.
    value = next;
    runBindings(onValueChanged, Value(value));
}

float Slider::normalizedValue() const {
    // Equal ends would divide by zero. Backwards ranges work: 8 in 10..0 gives -2 / -10 = 0.2.
    return maxValue == minValue ? 0.0f : std::clamp((value - minValue) / (maxValue - minValue), 0.0f, 1.0f);
}

void Slider::step(int direction) {
    if (!interactable || direction == 0) return;
    const float range = maxValue - minValue;  // negative when the range runs backwards
    // Takes the sign of the range, so direction 1 heads for maxValue even in 10..0, where it
    // subtracts 1.
    const float size = wholeNumbers ? std::copysign(1.0f, range) : range * 0.05f;
    setValue(value + (direction > 0 ? size : -size));
}

void Slider::follow(const PointerEvent& e) {
    if (!interactable) return;
    const UiRect r = rect();
    const float width = r.size().x;
    const float t = width > 0 ? std::clamp((e.position.x - r.min.x) / width, 0.0f, 1.0f) : 0.0f;
    setValue(minValue + (maxValue - minValue) * t);
}

void Slider::draw(UiPainter& painter) {
    const UiRect r = rect();
    const float h = r.size().y;
    const UiRect track{{r.min.x, r.min.y + h * 0.35f}, {r.max.x, r.max.y - h * 0.35f}};
    const glm::vec4 shade = interactable ? colour : colour * glm::vec4(0.78f, 0.78f, 0.78f, 0.5f);
    painter.fillRect(track, {0.25f, 0.25f, 0.25f, shade.a});
    const float x = r.min.x + r.size().x * normalizedValue();
    painter.fillRect({track.min, {x, track.max.y}}, shade);
    const float half = h * 0.5f;
    painter.fillRect({{x - half * 0.6f, r.min.y}, {x + half * 0.6f, r.max.y}}, shade);
}

}  // namespace gm
