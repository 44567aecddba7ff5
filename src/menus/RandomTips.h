#pragma once
// A loading screen's tip: once before its first frame it draws one of the twelve tips, each as likely
// as the others, and writes it into Tips.

#include <array>
#include <cstdint>
#include <string_view>

#include "host/core/Register.h"
#include "host/ui/Text.h"

class RandomTips : public gm::Component {
    GM_COMPONENT(RandomTips)
public:
    static constexpr std::array<std::string_view, 12> kTips = {
        "Tip: Camos are unlocked every 3000 points",
        "Tip: A new starting pistol is unlocked every 5000 points up to 15,000 points of High Score",
        "Tip: While holding the M4 click the sword and shield symbol to toggle different sights",
        "Tip: The rocketlauncher and pizzalauncher are effective for taking down forcefields",
        "Tip: You can inspect the gun you are holding by clicking on your money count in the top left corner",
        "Tip: Click on the sword symbol to switch to your melee weapon and back to your gun",
        "Tip: The number next to the shield symbol at the top of your screen while playing represents your "
        "armor",
        "Tip: The number next to the medipack symbol at the top of your screen while playing represents your "
        "health",
        "Tip: The number next to the flame symbol at the top of your screen while playing represents your "
        "targets health",
        "Tip: The number next to the dollar note symbol at the top of your screen while playing represents "
        "your money",
        "Tip: The number next to the coin symbol at the top of your screen while playing represents your "
        "current score",
        "Tip: Shoot through the forcefield to gain access to the upgrade machine",
    };

    gm::Ref<gm::Text> Tips;  // receives the tip
    std::int32_t MyInt = 0;  // the number of the tip drawn, 1..12

protected:
    void onStart() override;
};
