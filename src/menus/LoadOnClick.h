#pragma once
// A loading screen with a percentage: once before its first frame it loads "BigScene" in the
// background with activation held back, shows a percentage that climbs 15 points a game second up to
// 99 (it does not follow the real load), and lets the level in as soon as the load is ready. Once the
// player object exists it reads "100%" and its button "Click To Continue"; that button's LoadScene
// removes the screen and unloads the menu scene "Start New".

#include <string_view>

#include "host/core/Register.h"
#include "host/ui/Text.h"

class LoadOnClick : public gm::Component {
    GM_COMPONENT(LoadOnClick)
public:
    static constexpr std::string_view kMenuScene = "Start New";
    static constexpr float kPointsPerSecond = 15;
    static constexpr float kMostShownWhileLoading = 99;
    static constexpr std::string_view kDoneText = "100%";  // once the player object exists
    // The progress a held-back load reports once ready. The host reports this float exactly; a load
    // past it is ready too, so the comparison is "at least", never an equality with a double 0.9.
    static constexpr float kReadyProgress = 0.9f;

    gm::ObjectRef loadingImage;   // the continue button, with a text label on it or beneath it
    gm::Ref<gm::Text> Loading;    // the percentage
    float simulatedprogress = 0;  // the percentage last shown, 0..99

    // The percentage shown t game seconds after the start of the game: t × 15 rounded half to even,
    // at most 99.
    static float shownProgress(double seconds);

    void LoadScene();

protected:
    void onStart() override;
    void onUpdate() override;

private:
    gm::Sequence loadLevel();
};
