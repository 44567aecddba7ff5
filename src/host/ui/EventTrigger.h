#pragma once
// Pointer bindings on any interface object: "onPointerDown", "onPointerUp", "onPointerEnter" and
// "onPointerExit", lists of wired calls run when that happens to this object (see Widget for when).
// The up bindings run on release wherever the pointer is then. The widget also makes its rectangle
// a pointer target, so an object needs nothing else to catch the pointer.
//
// Level data: "UI.EventTrigger" with the four lists.

#include <vector>

#include "host/ui/Widget.h"

namespace gm {

class EventTrigger : public Widget {
    GM_COMPONENT(EventTrigger)
public:
    std::vector<EventBinding> onPointerDown;
    std::vector<EventBinding> onPointerUp;
    std::vector<EventBinding> onPointerEnter;
    std::vector<EventBinding> onPointerExit;

    bool wantsPress() const override { return !onPointerDown.empty() || !onPointerUp.empty(); }
    void pointerEnter(const PointerEvent&) override { runBindings(onPointerEnter); }
    void pointerExit(const PointerEvent&) override { runBindings(onPointerExit); }
    void pointerDown(const PointerEvent&) override { runBindings(onPointerDown); }
    void pointerUp(const PointerEvent&, bool) override { runBindings(onPointerUp); }
};

}  // namespace gm
