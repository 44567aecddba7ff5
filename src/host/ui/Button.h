#pragma once
// A clickable control: a press and release over the same object runs the "onClick" bindings, in
// order. A button that is not interactable ignores the pointer entirely (it keeps receiving named
// messages). It draws nothing itself: an Image on the same object shows it, shaded by the state
// (hovered clearly lighter, or darker when the image is already light; pressed darker; not
// interactable greyed and half transparent). An on/off setting is two such Buttons in one place,
// each click hiding itself and showing the other.
//
// Level data ("UI.Button"): "interactable" (default true), "onClick" (a list of wired calls),
// "cancel" (on a menu canvas, the "Cancel" button presses it: the screen's Back or Resume), "use" (in
// play, with no menu open, the "Use" button presses it while it is shown: a shop's buy control, which
// the locked pointer cannot reach).

#include <vector>

#include "host/ui/Widget.h"

namespace gm {

class Button : public Widget {
    GM_COMPONENT(Button)
public:
    bool interactable = true;
    bool cancel = false;
    bool use = false;
    std::vector<EventBinding> onClick;

    // Runs the click bindings as a click would (keyboard and scripted use).
    void click();
    bool hovered() const { return hovered_ > 0; }
    bool pressed() const { return pressed_; }

    // The colour an Image of `colour` on the object draws in for the state.
    glm::vec4 shade(glm::vec4 colour) const;

    bool wantsPress() const override { return interactable; }
    bool selectable() const override { return interactable; }
    void pointerEnter(const PointerEvent&) override { ++hovered_; }
    void pointerExit(const PointerEvent&) override { hovered_ = hovered_ > 0 ? hovered_ - 1 : 0; }
    void pointerDown(const PointerEvent&) override;
    void pointerUp(const PointerEvent&, bool over) override;

protected:
    void onHide() override { hovered_ = 0, pressed_ = false; }  // no pointer leaves a hidden button

private:
    int hovered_ = 0;  // pointers over it
    bool pressed_ = false;
};

}  // namespace gm
