#pragma once
// The start menu's best-score panel: shows the stored best score, hands it to the leaderboard
// client, and unlocks the starting pistols the best score has earned (SR9 at 5,000, Deagle at
// 10,000, FlareGun at 15,000). The best score is read once before the first frame, so a best
// beaten during a run unlocks nothing until the level is loaded again. M9 is always available
// and left as the level sets it.

#include <cstdint>
#include <string>
#include <string_view>

#include "host/core/Register.h"

namespace gm {
class Text;
}

class LeaderBoard : public gm::Component {
    GM_COMPONENT(LeaderBoard)
public:
    static constexpr std::string_view kDefaultKey = "HighScore";
    static constexpr std::int32_t kSR9Points = 5000;
    static constexpr std::int32_t kDeaglePoints = 10000;
    static constexpr std::int32_t kFlareGunPoints = 15000;

    std::int32_t highScore = 0;  // the stored best score as the level loaded
    gm::Ref<gm::Text> Scoreboard;
    gm::ObjectRef SR9;  // start-menu buttons of the unlockable pistols
    gm::ObjectRef Deagle;
    gm::ObjectRef FlareGun;
    gm::ObjectRef M9;       // not an unlock; never touched here
    gm::ObjectRef dreamlo;  // carries the leaderboard client

    // Makes the buttons of every pistol the best score has earned interactable; never locks one.
    void CheckHighScoreToAwardStartingGun();

    std::string_view storedKey() const { return highScoreKey; }

protected:
    void onStart() override;

private:
    std::string highScoreKey{kDefaultKey};
};
