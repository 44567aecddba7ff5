#pragma once
// The pause menu, on the HUD canvas (the registry's TheCanvas). It freezes and resumes a run, hides
// the in-game display and the on-screen controls around the pause screen, mutes and unmutes all
// sound, opens the pause screen's sub-screens (sound options, how to play, camouflage) and offers
// quit and the way back to the main menu. Other components use its public flags: the weapon controls
// read isPaused and gamestarted, the player's Health writes gamestarted and gameover at death and
// revive, the slow-time power-up switches slowtimeactive by message.
//
// Time freezes late: the pause steps schedule StopTime pauseDelay game seconds on. A resume inside
// that delay does not cancel it, so StopTime then freezes a game that is not paused; the automatic
// resume notices at the next frame and runs the resume steps again. After death the game is frozen on
// purpose and gameover keeps the automatic resume away.
//
// To switch a text label or image is to enable or disable that widget while its object stays active.
// "Beneath" an object means the object itself and all of its descendants, shown or hidden (the pause
// steps switch the labels of the in-game display just after hiding it).

#include <cstdint>
#include <string_view>

#include "host/core/Register.h"

class MyPauseMenu : public gm::Component {
    GM_COMPONENT(MyPauseMenu)
public:
    // The stored flag that tells a freshly loaded level it was entered through a retry (1) or not.
    static constexpr std::string_view kTryAgainKey = "TryAgain";
    // The level, which also holds the start menu.
    static constexpr std::string_view kLevelScene = "BigScene";
    // The named button that pauses and resumes a run (Escape, the pad's Start).
    static constexpr std::string_view kPauseButton = "Pause";
    // The camera layer that the camouflage screen leaves visible ("Default").
    static constexpr int kDefaultLayer = 0;

    float pauseDelay = 0.1f;      // game seconds from the pause steps to StopTime, 0 or more
    bool isPaused = false;        // from the pause steps until the resume steps
    bool gamestarted = false;     // a run is under way: only then does the Pause button pause and resume
    bool slowtimeactive = false;  // slow time runs: resuming restores game speed 0.5 instead of 1
    bool gameover = false;        // the player died: no automatic resume
    gm::ObjectRef PauseDisplay;   // root of the pause screen
    gm::ObjectRef Controls;       // the on-screen controls: their labels and images are switched
    gm::ObjectRef Gui;            // the in-game display (score, coins, health)
    gm::ObjectRef Buttons;        // the on-screen buttons
    gm::ObjectRef joystick;       // first stick: its own image and every image beneath it are switched
    gm::ObjectRef joystick2;      // second stick: only its own image is switched

    // The pause menu on the registry's TheCanvas (nullptr while there is none).
    static MyPauseMenu* current();
    // A run is under way and the game is not paused. Before the run (the title card), while paused
    // and without any pause menu the game is in a menu: the player's controls act only in play.
    static bool inPlay();
    // The pause menu says the game is paused (false without one).
    static bool paused();

    void OnPause();
    void OnUnPause();
    void StopTime();
    void gamehasstarted() { gamestarted = true; }
    void gamenotstarted() { gamestarted = false; }
    void SlowTimeActive() { slowtimeactive = true; }
    void SlowTimeNotActive() { slowtimeactive = false; }
    // The sound options and how to play share one flag: while either is open, resume does nothing.
    void IsInSoundOptions() { howtoplay = true; }
    void IsNotInSoundOptions() { howtoplay = false; }
    void IsInHowToPlay() { showHowToPlay(true); }
    void IsNotInHowToPlay() { showHowToPlay(false); }
    // The camouflage screen shows the guns without the map: the main camera draws only "Default"
    // (the level puts its scenery on the "Map" layer).
    void HideMapToShowCamos();
    // Back to the mask the main camera had before the menu's first frame.
    void ShowMap();
    // Controls of the camouflage and advert screens call these; the game does nothing on them.
    void InCamos() {}
    void NotInCamos() {}
    void ShownAd() {}
    void MuteAudio();
    void UnMuteAudio();
    void Quit();
    void MainMenu();

protected:
    void onStart() override;
    void onUpdate() override;

private:
    void showHowToPlay(bool on);

    bool howtoplay = false;     // a sub-screen (sound options or how to play) is open
    std::int32_t oldMask = -1;  // the main camera's culling mask, captured before the first frame
};
