/*
 * Exposes the four binding lists to level data; the inline pointer overrides in the header run
 * them.
 */
#include "host/ui/EventTrigger.h"

namespace gm {

GM_REGISTER(EventTrigger, "UI.EventTrigger", Widget) {
    t.field<&EventTrigger::onPointerDown>("onPointerDown");
    t.field<&EventTrigger::onPointerUp>("onPointerUp");
    t.field<&EventTrigger::onPointerEnter>("onPointerEnter");
    t.field<&EventTrigger::onPointerExit>("onPointerExit");
}

}  // namespace gm
