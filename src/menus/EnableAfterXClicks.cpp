#include "menus/EnableAfterXClicks.h"

#include <limits>

void EnableAfterXClicks::Click() {
    // Counting stops short of overflow: a player tapping for ever still gets the swap.
    if (Clicks < std::numeric_limits<std::int32_t>::max()) ++Clicks;
    if (Clicks < kClicksNeeded) return;
    if (gm::SceneObject* off = Disable.get()) off->setActive(false);
    if (gm::SceneObject* on = Enable.get()) on->setActive(true);
}

GM_REGISTER(EnableAfterXClicks, "EnableAfterXClicks", gm::Component) {
    t.field<&EnableAfterXClicks::Disable>("Disable");
    t.field<&EnableAfterXClicks::Enable>("Enable");
    t.field<&EnableAfterXClicks::Clicks>("Clicks");
    t.method<&EnableAfterXClicks::Click>("Click");
}
