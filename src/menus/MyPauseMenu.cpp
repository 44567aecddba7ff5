/*
 * Drives a run between playing and frozen. onUpdate turns the Pause button into OnPause or
 * OnUnPause; OnPause swaps the display at once and leaves the freeze to a delayed StopTime, and
 * OnUnPause reverses both. The sub-screens set howtoplay, which makes OnUnPause return early. The
 * static queries find the menu through GetReferences, so other components need no reference of
 * their own.
 */
#include "menus/MyPauseMenu.h"

#include <string>

#include "core/GetReferences.h"
#include "core/Messages.h"
#include "host/audio/Audio.h"
#include "host/core/Host.h"
#include "host/input/Input.h"
#include "host/level/SceneManager.h"
#include "host/render/Camera.h"
#include "host/ui/Image.h"
#include "host/ui/Text.h"

namespace {

// The widget of type W on the object itself.
template <class W>
void switchOwn(const gm::ObjectRef& object, bool on) {
    // An empty reference or an object without the widget is skipped silently.
    if (gm::SceneObject* o = object.get())
        if (W* w = o->getComponent<W>()) w->setEnabled(on);
}

// Every widget of type W on the object and its descendants, shown or hidden.
template <class W>
void switchBeneath(const gm::ObjectRef& object, bool on) {
    if (gm::SceneObject* o = object.get())
        for (W* w : o->getComponentsInChildren<W>(/*includeInactive=*/true)) w->setEnabled(on);
}

// Pause and volume go through separate calls: OnUnPause does not touch the volume that MuteAudio
// set.
void setSoundPaused(bool paused) {
    if (gm::Audio* audio = gm::Audio::current()) audio->setPaused(paused);
}

void setListenerVolume(float volume) {
    if (gm::Audio* audio = gm::Audio::current()) audio->setListenerVolume(volume);
}

}  // namespace

// Puts sound and time back to normal, since the level may have been loaded from a paused game, as
// MainMenu does.
void MyPauseMenu::onStart() {
    if (gm::Camera* camera = gm::Camera::main(host())) oldMask = camera->cullingMask;
    setSoundPaused(false);
    host().clock().setTimeScale(1);
    howtoplay = false;
}

void MyPauseMenu::onUpdate() {
    const gm::Input* input = gm::Input::current();
    if (input && input->getButtonDown(kPauseButton) && gamestarted) {
        if (isPaused) {
            OnUnPause();
        } else {
            OnPause();
            setActive(PauseDisplay, true);
        }
    }
    // StopTime sets exactly 0, so the equality holds; slow time's 0.5 does not trigger it.
    // Example: a pause at 10.00 and a resume at 10.05 still leave the StopTime due at 10.10, and
    // this branch undoes it.
    if (!isPaused && host().clock().timeScale() == 0 && !gameover) {
        setActive(PauseDisplay, false);
        OnUnPause();
    }
}

void MyPauseMenu::OnPause() {
    isPaused = true;
    setSoundPaused(true);
    setActive(PauseDisplay, true);
    setActive(GetReferences::TutorialButton, false);
    setActive(GetReferences::StartButton, false);
    setActive(Gui, false);
    // Controls stays active and loses only its labels and images, which is what lets showHowToPlay
    // bring labels back over the pause screen.
    switchBeneath<gm::Text>(Controls, false);
    switchBeneath<gm::Text>(Gui, false);
    switchBeneath<gm::Image>(Controls, false);
    switchOwn<gm::Image>(joystick, false);
    switchBeneath<gm::Image>(joystick, false);
    switchOwn<gm::Image>(joystick2, false);
    // The delay runs in game time: at slow time's 0.5, a pauseDelay of 0.1 takes 0.2 real seconds.
    invoke(msg::StopTime, pauseDelay);
}

void MyPauseMenu::OnUnPause() {
    // Must come before any change, so that a refused resume leaves isPaused, the sound and the
    // pause screen as they were.
    if (howtoplay) return;
    isPaused = false;
    setActive(GetReferences::TutorialButton, true);
    setActive(GetReferences::StartButton, true);
    setSoundPaused(false);
    setActive(PauseDisplay, false);
    setActive(Gui, true);
    // OnPause does not deactivate Buttons or Controls; activating them here also brings them back
    // if something else hid them.
    setActive(Buttons, true);
    setActive(Controls, true);
    switchOwn<gm::Image>(joystick, true);
    switchBeneath<gm::Image>(joystick, true);
    switchOwn<gm::Image>(joystick2, true);
    switchBeneath<gm::Text>(Controls, true);
    switchBeneath<gm::Text>(Gui, true);
    switchBeneath<gm::Image>(Controls, true);
    // Chosen from the flag because StopTime has overwritten the scale that was in force before the
    // pause.
    host().clock().setTimeScale(slowtimeactive ? 0.5 : 1);
}

void MyPauseMenu::StopTime() {
    host().clock().setTimeScale(0);
}

// The overlay shows the sticks and the labels of the controls over the pause screen, so the player
// sees what each control does; labels named "...info..." are the overlay's own hints and stay as
// they are.
void MyPauseMenu::showHowToPlay(bool on) {
    howtoplay = on;
    // Switching off returns the stick and the labels to the state OnPause left them in.
    switchOwn<gm::Image>(joystick, on);
    switchBeneath<gm::Image>(joystick, on);
    // The name test is case-sensitive: a label named "info1" is left alone, one named "Info1" is
    // switched.
    if (gm::SceneObject* controls = Controls.get())
        for (gm::Text* label : controls->getComponentsInChildren<gm::Text>(/*includeInactive=*/true))
            if (label->object().name().find("info") == std::string::npos) label->setEnabled(on);
}

void MyPauseMenu::HideMapToShowCamos() {
    // Layer 0 gives the mask 1, a single bit, so every other layer drops out.
    if (gm::Camera* camera = gm::Camera::main(host())) camera->cullingMask = 1 << kDefaultLayer;
}

void MyPauseMenu::ShowMap() {
    // If no main camera existed in onStart, oldMask is still -1, all bits set, and every layer is
    // drawn.
    if (gm::Camera* camera = gm::Camera::main(host())) camera->cullingMask = oldMask;
}

void MyPauseMenu::MuteAudio() {
    setListenerVolume(0);
}
void MyPauseMenu::UnMuteAudio() {
    setListenerVolume(1);
}

void MyPauseMenu::Quit() {
    host().requestQuit();
    host().log().info("Quit");
}

// Clears the retry flag so the level does not take this load for a retry. Time scale is left to
// onStart of the menu in the loaded level.
void MyPauseMenu::MainMenu() {
    if (gm::SceneManager* scenes = gm::SceneManager::current())
        scenes->loadScene(kLevelScene, gm::LoadMode::Single);
    // Saved at once, as every stored value of the game is.
    host().settings().setInt(kTryAgainKey, 0);
    host().settings().save();
}

// Looked up afresh on each call, so no pointer to a menu from a replaced level is kept.
MyPauseMenu* MyPauseMenu::current() {
    const gm::SceneObject* canvas = GetReferences::TheCanvas.get();
    return canvas ? canvas->getComponent<MyPauseMenu>() : nullptr;
}

// Not the opposite of paused(): before a run starts, both can be false.
bool MyPauseMenu::inPlay() {
    const MyPauseMenu* menu = current();
    return menu && menu->gamestarted && !menu->isPaused;
}

bool MyPauseMenu::paused() {
    const MyPauseMenu* menu = current();
    return menu && menu->isPaused;
}

// howtoplay and oldMask are not registered; onStart resets the first and captures the second.
GM_REGISTER(MyPauseMenu, "MyPauseMenu", gm::Component) {
    t.field<&MyPauseMenu::pauseDelay>("pauseDelay");
    t.field<&MyPauseMenu::isPaused>("isPaused");
    t.field<&MyPauseMenu::gamestarted>("gamestarted");
    t.field<&MyPauseMenu::slowtimeactive>("slowtimeactive");
    t.field<&MyPauseMenu::gameover>("gameover");
    t.field<&MyPauseMenu::PauseDisplay>("PauseDisplay");
    t.field<&MyPauseMenu::Controls>("Controls");
    t.field<&MyPauseMenu::Gui>("Gui");
    t.field<&MyPauseMenu::Buttons>("Buttons");
    t.field<&MyPauseMenu::joystick>("joystick");
    t.field<&MyPauseMenu::joystick2>("joystick2");
    t.method<&MyPauseMenu::OnPause>("OnPause");
    t.method<&MyPauseMenu::OnUnPause>("OnUnPause");
    t.method<&MyPauseMenu::StopTime>("StopTime");
    t.method<&MyPauseMenu::gamehasstarted>("gamehasstarted");
    t.method<&MyPauseMenu::gamenotstarted>("gamenotstarted");
    t.method<&MyPauseMenu::SlowTimeActive>("SlowTimeActive");
    t.method<&MyPauseMenu::SlowTimeNotActive>("SlowTimeNotActive");
    t.method<&MyPauseMenu::IsInSoundOptions>("IsInSoundOptions");
    t.method<&MyPauseMenu::IsNotInSoundOptions>("IsNotInSoundOptions");
    t.method<&MyPauseMenu::IsInHowToPlay>("IsInHowToPlay");
    t.method<&MyPauseMenu::IsNotInHowToPlay>("IsNotInHowToPlay");
    t.method<&MyPauseMenu::HideMapToShowCamos>("HideMapToShowCamos");
    t.method<&MyPauseMenu::ShowMap>("ShowMap");
    t.method<&MyPauseMenu::InCamos>("InCamos");
    t.method<&MyPauseMenu::NotInCamos>("NotInCamos");
    t.method<&MyPauseMenu::ShownAd>("ShownAd");
    t.method<&MyPauseMenu::MuteAudio>("MuteAudio");
    t.method<&MyPauseMenu::UnMuteAudio>("UnMuteAudio");
    t.method<&MyPauseMenu::Quit>("Quit");
    t.method<&MyPauseMenu::MainMenu>("MainMenu");
}
