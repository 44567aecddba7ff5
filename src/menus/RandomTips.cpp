/*
 * Picks a tip number at start and, when Tips is set, shows that tip.
 */
#include "menus/RandomTips.h"

#include <string>

#include "host/core/Host.h"

void RandomTips::onStart() {
    MyInt = host().chance().range(1, static_cast<std::int32_t>(kTips.size()));
    // The number counts from 1, so 12 reads kTips[11].
    if (gm::Text* text = Tips.get()) text->setText(std::string(kTips[static_cast<std::size_t>(MyInt - 1)]));
}

GM_REGISTER(RandomTips, "RandomTips", gm::Component) {
    t.field<&RandomTips::Tips>("Tips");
    t.field<&RandomTips::MyInt>("MyInt");
}
