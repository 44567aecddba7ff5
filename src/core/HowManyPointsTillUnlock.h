#pragma once
// On an unlockable start-menu button (a camouflage, a pistol): unlocks the button once the stored
// best score reaches PointsToUnlock, and tells a player touching it while locked how many more
// points the best score needs. The best score is read once before the first frame.

#include <cstdint>
#include <string>

#include "host/core/Register.h"

namespace gm {
class Text;
}

class HowManyPointsTillUnlock : public gm::Component {
    GM_COMPONENT(HowManyPointsTillUnlock)
public:
    std::int32_t PointsToUnlock = 0;
    gm::Ref<gm::Text> DisplayInfo;

    // Shows "To Unlock This You Need To Beat Your High Score By N Points" while the button is locked.
    void HowManyPointsDoINeed();

protected:
    void onStart() override;

private:
    std::string highScoreKey = "HighScore";
    std::int32_t highScore = 0;
};
