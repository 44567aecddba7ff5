#pragma once
// A horizontal slider between minValue and maxValue (settings: volume, run speed, look sensitivity).
// Pressing or dragging on it moves the value to the pointer; on a menu canvas, left and right step
// it while it has the focus. Every change of the value, by the pointer, a step or setValue(), runs
// the "onValueChanged" bindings once; a binding whose method takes a number and that has no
// argument of its own gets the new value. Setting the value it already has runs nothing.
//
// Level data ("UI.Slider"): "minValue" (default 0), "maxValue" (default 1), "value" (clamped into
// the range when first shown), "wholeNumbers" (rounds to whole numbers), "interactable" (default
// true), "onValueChanged", "colour" (of the filled part and the handle; the track is a dark grey).

#include <vector>

#include "host/ui/Widget.h"

namespace gm {

class Slider : public Widget {
    GM_COMPONENT(Slider)
public:
    float minValue = 0;
    float maxValue = 1;
    float value = 0;
    bool wholeNumbers = false;
    bool interactable = true;
    std::vector<EventBinding> onValueChanged;
    glm::vec4 colour{1};

    // Clamps into [minValue, maxValue] (either order), rounds when wholeNumbers, and runs the change
    // bindings when the value changed.
    void setValue(float v);
    float getValue() const { return value; }
    // 0..1 along the range.
    float normalizedValue() const;
    // One step towards maxValue (direction 1) or minValue (-1), as the keyboard and gamepad move it:
    // 1 with wholeNumbers, else 5% of the range.
    void step(int direction);

    void draw(UiPainter& painter) override;
    bool wantsPress() const override { return interactable; }
    bool selectable() const override { return interactable; }
    void pointerDown(const PointerEvent& e) override { follow(e); }
    void pointerDrag(const PointerEvent& e) override { follow(e); }

protected:
    void onCreate() override { value = fit(value); }

private:
    float fit(float v) const;
    void follow(const PointerEvent& e);
};

}  // namespace gm
