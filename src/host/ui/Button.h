#pragma once
// A clickable control: a press and release over the same object runs the "onClick" bindings, in
// order. A button that is not interactable ignores the pointer entirely (it keeps receiving named
// messages). It draws nothing itself: an Image on the same object shows it, tinted by the state
// (hovered a shade darker, pressed darker still, not interactable greyed and half transparent).
//
// Level data ("UI.Button"): "interactable" (default true), "onClick" (a list of wired calls).

#include <vector>

#include "host/ui/Widget.h"

namespace gm {

class Button : public Widget {
    GM_COMPONENT(Button)
public:
    bool interactable = true;
    std::vector<EventBinding> onClick;

    // Runs the click bindings as a click would (keyboard and scripted use).
    void click();
    bool hovered() const { return hovered_ > 0; }
    bool pressed() const { return pressed_; }

    // The colour factor of the state, for the Image on the object.
    glm::vec4 tint() const;

    bool wantsPress() const override { return interactable; }
    void pointerEnter(const PointerEvent&) override { ++hovered_; }
    void pointerExit(const PointerEvent&) override { hovered_ = hovered_ > 0 ? hovered_ - 1 : 0; }
    void pointerDown(const PointerEvent&) override;
    void pointerUp(const PointerEvent&, bool over) override;

protected:
    void onDisable() override { hovered_ = 0, pressed_ = false; }  // no pointer leaves a hidden button

private:
    int hovered_ = 0;  // pointers over it
    bool pressed_ = false;
};

}  // namespace gm
