#pragma once
// The loading overlay of the launch scene. It survives the level load it starts 0.2 s after its first
// frame, turns its button into "Click To Continue" once "BigScene" is the active scene, and on that
// tap asks the leaderboard object ("dreamloPrefab") for its first-launch check (FirstTime: the
// player-name prompt on the very first launch) and removes itself to uncover the start menu.
//
// Placed inside "BigScene" itself it would reload the level without end: it refuses with an error
// line and does nothing there.

#include <string_view>

#include "host/core/Register.h"

class LoadStartMenu : public gm::Component {
    GM_COMPONENT(LoadStartMenu)
public:
    static constexpr std::string_view kLevelScene = "BigScene";
    // The leaderboard object of the level: it answers msg::FirstTime with its first-launch check.
    static constexpr std::string_view kLeaderboardObject = "dreamloPrefab";
    static constexpr std::string_view kContinueText = "Click To Continue";
    static constexpr double kLoadDelay = 0.2;  // game seconds from the first frame to the level load

    gm::ObjectRef loadingImage;  // the overlay's button, with a text label on it or beneath it
    gm::ObjectRef loadinginfo;   // the loading notice, hidden once the level is ready

    void LoadScene();
    void DestroyLoadingScreen();

    // Makes the button on `button` tappable and labels it "Click To Continue" (its own Text or the
    // first beneath it); the loading screens call it every frame once the level is there.
    static void offerContinue(gm::SceneObject* button);

protected:
    void onStart() override;
    void onUpdate() override;

private:
    bool refused_ = false;  // placed in the level itself
};
