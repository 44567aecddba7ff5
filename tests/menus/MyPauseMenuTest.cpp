// The pause menu: what pausing hides and resuming restores, the late freeze and the automatic
// resume, slow time's half speed, the Pause button, the sub-screens that hold the pause, the camouflage
// mask, mute, quitting and the way back to the main menu.

#include <gtest/gtest.h>

#include "fixtures/HostFixture.h"
#include "menus/MenuFixture.h"

namespace gm::test {
namespace {

class MyPauseMenuTest : public MenuFixture {
protected:
    MyPauseMenuTest() { frames(1); }  // the menu's first frame
};

TEST_F(MyPauseMenuTest, PauseHidesTheGameAndFreezesTimeAfterTheDelay) {
    menu->OnPause();
    EXPECT_TRUE(menu->isPaused);
    EXPECT_TRUE(audio().paused());
    EXPECT_TRUE(pauseDisplay->activeSelf());
    EXPECT_FALSE(tutorialButton->activeSelf());
    EXPECT_FALSE(startButton->activeSelf());
    EXPECT_FALSE(gui->activeSelf());
    EXPECT_FALSE(scoreLabel->enabled()) << "labels of the hidden display are switched off too";
    EXPECT_FALSE(fireLabel->enabled());
    EXPECT_FALSE(hintLabel->enabled());
    EXPECT_FALSE(padImage->enabled());
    EXPECT_FALSE(stickImage->enabled());
    EXPECT_FALSE(knobImage->enabled());
    EXPECT_FALSE(stick2Image->enabled());
    EXPECT_TRUE(knob2Image->enabled()) << "only the second stick's own image is switched";
    EXPECT_TRUE(controls->activeSelf() && buttons->activeSelf()) << "the control groups stay up";
    EXPECT_TRUE(buttonImage->enabled());

    // The two steps add up to the 0.1 second delay: at 0.08 the clock must still run at 1, and the
    // further 0.02 brings the freeze.
    step(0.08);
    EXPECT_EQ(timeScale(), 1) << "time runs on during the pause delay";
    step(0.02);
    EXPECT_EQ(timeScale(), 0);
    // Time standing still is also what sets off the automatic resume, so these frames show that
    // isPaused holds it back.
    frames(3);
    EXPECT_EQ(timeScale(), 0) << "a paused game is not resumed automatically";
    EXPECT_TRUE(menu->isPaused);
}

TEST_F(MyPauseMenuTest, ResumeRestoresWhatPauseHid) {
    menu->OnPause();
    step(0.1);
    menu->OnUnPause();
    EXPECT_FALSE(menu->isPaused);
    EXPECT_FALSE(audio().paused());
    EXPECT_FALSE(pauseDisplay->activeSelf());
    EXPECT_TRUE(tutorialButton->activeSelf() && startButton->activeSelf());
    EXPECT_TRUE(gui->activeSelf() && buttons->activeSelf() && controls->activeSelf());
    // knob2Image was never switched off by the pause, and it is listed here to show that resuming
    // leaves it on as well.
    for (const Widget* w : std::initializer_list<const Widget*>{
             scoreLabel, fireLabel, hintLabel, padImage, stickImage, knobImage, stick2Image, knob2Image})
        EXPECT_TRUE(w->enabled()) << w->object().name();
    EXPECT_EQ(timeScale(), 1);
}

// A resume inside the pause delay: the late StopTime still freezes the game, and the next frame's
// automatic resume hides the pause screen and restores the speed the run had.
TEST_F(MyPauseMenuTest, ResumeWithinThePauseDelayIsUndoneByTheLateFreezeThenResumedAutomatically) {
    for (bool slowTime : {false, true}) {
        SCOPED_TRACE(slowTime ? "under slow time" : "at normal speed");
        // The message tells the menu that slow time is running but leaves the clock alone, so the
        // 0.04 step below still passes at speed 1. Half speed comes only with OnUnPause.
        if (slowTime) host().send(&menu->object(), Name("SlowTimeActive"));
        menu->OnPause();
        step(0.04);
        menu->OnUnPause();
        EXPECT_EQ(timeScale(), slowTime ? 0.5 : 1);
        // In both rounds 0.04 game seconds have passed, which leaves 0.06. At speed 1 that is a
        // step of 0.06, and at speed 0.5 it takes 0.12.
        step(slowTime ? 0.12 : 0.06);  // the rest of the 0.1 game seconds
        EXPECT_EQ(timeScale(), 0) << "StopTime came after the resume";
        EXPECT_FALSE(menu->isPaused);
        pauseDisplay->setActive(true);  // as the Escape path would have left it
        // One frame is enough: the menu finds time at 0 with isPaused false and resumes by itself,
        // at the speed that fits slow time.
        frames(1);
        EXPECT_EQ(timeScale(), slowTime ? 0.5 : 1);
        EXPECT_FALSE(pauseDisplay->activeSelf());
        EXPECT_TRUE(gui->activeSelf());
    }
    EXPECT_TRUE(errors().empty()) << errors().front();
}

// The speed to return to is chosen at the moment of resuming from the last slow-time message, not
// saved when the pause begins. After SlowTimeNotActive the same pause and resume therefore ends at
// 1 instead of 0.5.
TEST_F(MyPauseMenuTest, ResumeRestoresHalfSpeedWhileSlowTimeRunsAndFullSpeedAfterIt) {
    host().send(&menu->object(), Name("SlowTimeActive"));
    menu->OnPause();
    step(0.1);
    EXPECT_EQ(timeScale(), 0) << "pausing freezes slow time too";
    menu->OnUnPause();
    EXPECT_EQ(timeScale(), 0.5);

    host().send(&menu->object(), Name("SlowTimeNotActive"));
    menu->OnPause();
    step(0.1);
    menu->OnUnPause();
    EXPECT_EQ(timeScale(), 1);
    EXPECT_TRUE(errors().empty()) << errors().front();
}

TEST_F(MyPauseMenuTest, PauseButtonTogglesThePauseOnlyDuringARun) {
    pressEscape();
    EXPECT_FALSE(menu->isPaused) << "before the run the key does nothing";
    EXPECT_FALSE(pauseDisplay->activeSelf());

    // Only the named button depends on the run having started. OnPause called directly works
    // before it, which gives the next press a paused game that it must leave alone.
    menu->OnPause();  // the pause button works before the run
    step(0.1);
    pressEscape();
    EXPECT_TRUE(menu->isPaused) << "nor does it resume before the run";
    EXPECT_EQ(timeScale(), 0);
    menu->OnUnPause();

    menu->gamehasstarted();
    // The pad's Start is the same named button; pause with one, resume with the other.
    for (bool padFirst : {false, true}) {
        SCOPED_TRACE(padFirst ? "Start, then Escape" : "Escape, then Start");
        padFirst ? pressPad(PadButton::Start) : pressEscape();
        EXPECT_TRUE(menu->isPaused);
        EXPECT_TRUE(pauseDisplay->activeSelf());
        // The freeze has to arrive before the second press. Otherwise the late StopTime would come
        // after the resume and stop the clock again.
        step(0.1);
        EXPECT_EQ(timeScale(), 0);
        padFirst ? pressEscape() : pressPad(PadButton::Start);
        EXPECT_FALSE(menu->isPaused);
        EXPECT_FALSE(pauseDisplay->activeSelf());
        EXPECT_EQ(timeScale(), 1);
    }

    // The run is over for the menu from here on, so the press is ignored just as it was before
    // gamehasstarted.
    menu->gamenotstarted();
    pressEscape();
    EXPECT_FALSE(menu->isPaused);
}

TEST_F(MyPauseMenuTest, PauseFollowsTheButtonWhenThePlayerRebindsIt) {
    menu->gamehasstarted();
    std::string error;
    // The list given for "Pause" replaces the default one instead of adding to it, which is why
    // Escape stops working.
    ASSERT_TRUE(input().setBindings(R"({"buttons": {"Pause": ["key:P"]}})", &error)) << error;
    pressEscape();
    EXPECT_FALSE(menu->isPaused) << "Escape no longer pauses";
    pressKey(Key::P);
    EXPECT_TRUE(menu->isPaused);
}

// While a sub-screen is open, neither OnUnPause nor the Pause button may resume the game.
TEST_F(MyPauseMenuTest, AnOpenSubScreenHoldsThePause) {
    menu->gamehasstarted();
    using Step = void (*)(MyPauseMenu&);
    const struct {
        const char* name;
        Step open, close;
    } screens[] = {
        {"sound options", [](MyPauseMenu& m) { m.IsInSoundOptions(); },
         [](MyPauseMenu& m) { m.IsNotInSoundOptions(); }},
        {"how to play", [](MyPauseMenu& m) { m.IsInHowToPlay(); },
         [](MyPauseMenu& m) { m.IsNotInHowToPlay(); }},
        // The two share one flag: closing either one clears it.
        {"how to play closed as sound options", [](MyPauseMenu& m) { m.IsInHowToPlay(); },
         [](MyPauseMenu& m) { m.IsNotInSoundOptions(); }},
    };
    for (const auto& s : screens) {
        SCOPED_TRACE(s.name);
        menu->OnPause();
        step(0.1);
        s.open(*menu);
        // Both ways of resuming are tried while the flag is set, and a single check afterwards
        // covers them: had either got through, the pause state or the clock would show it.
        menu->OnUnPause();
        pressEscape();
        EXPECT_TRUE(menu->isPaused);
        EXPECT_EQ(timeScale(), 0);
        s.close(*menu);
        // The same call that was ignored above must now succeed, which shows that closing the
        // sub-screen cleared the flag. It also leaves the game running for the next round.
        menu->OnUnPause();
        EXPECT_FALSE(menu->isPaused);
        EXPECT_EQ(timeScale(), 1);
    }
}

// How to Play turns some of the widgets that pausing switched off back on, as a picture of the
// controls behind the text. The first stick and its knob return together with the labels, and
// leaving the screen switches them off again because the game is still paused.
TEST_F(MyPauseMenuTest, HowToPlayShowsTheSticksAndTheControlLabelsButNotTheHints) {
    menu->OnPause();
    menu->IsInHowToPlay();
    EXPECT_TRUE(stickImage->enabled());
    EXPECT_TRUE(knobImage->enabled());
    EXPECT_TRUE(fireLabel->enabled());
    EXPECT_FALSE(hintLabel->enabled()) << "named \"...info...\"";
    EXPECT_FALSE(padImage->enabled()) << "other images of the controls are left off";
    EXPECT_FALSE(stick2Image->enabled());
    EXPECT_TRUE(pauseDisplay->activeSelf()) << "the pause screen stays up behind";

    menu->IsNotInHowToPlay();
    EXPECT_FALSE(stickImage->enabled());
    EXPECT_FALSE(knobImage->enabled());
    EXPECT_FALSE(fireLabel->enabled());
}

TEST_F(MyPauseMenuTest, CamouflageShowsOnlyTheDefaultLayerAndRestoresTheFirstMask) {
    // The mask the camera had before the menu's first frame.
    camera->cullingMask = 0b1011;
    // The fixture's menu has already had its first frame and remembered an earlier mask, so a new
    // menu is needed to pick up this one. The old HUD goes with it, so the rest of the test uses
    // only the camera and the new menu.
    host().destroyImmediate(&menu->object());
    SceneObject& hud = make("HUD");
    menu = &add<MyPauseMenu>(hud);
    frames(1);

    camera->cullingMask = 0b110000;  // changed later, by something else
    // ShowMap must bring back 0b1011, layers 0, 1 and 3, and not the later 0b110000. The second
    // round shows that the remembered mask survives being restored once.
    for (int round = 0; round < 2; ++round) {
        menu->HideMapToShowCamos();
        EXPECT_EQ(camera->cullingMask, 1 << MyPauseMenu::kDefaultLayer);
        EXPECT_TRUE(camera->seesLayer(0));
        EXPECT_FALSE(camera->seesLayer(1));
        menu->ShowMap();
        EXPECT_EQ(camera->cullingMask, 0b1011);
    }
}

TEST_F(MyPauseMenuTest, MuteAndUnmuteSetTheMasterVolume) {
    menu->MuteAudio();
    EXPECT_EQ(audio().listenerVolume(), 0);
    menu->UnMuteAudio();
    EXPECT_EQ(audio().listenerVolume(), 1);
}

// Time at 0 with isPaused false is exactly the state that the automatic resume looks for, so only
// the gameover flag keeps the menu from restarting the clock and hiding the screen.
TEST_F(MyPauseMenuTest, AfterDeathTheFrozenGameIsNotResumed) {
    menu->gameover = true;  // as the player's Health leaves it at death
    host().clock().setTimeScale(0);
    pauseDisplay->setActive(true);
    frames(5);
    EXPECT_EQ(timeScale(), 0);
    EXPECT_TRUE(pauseDisplay->activeSelf()) << "the automatic resume would have hidden it";
}

TEST_F(MyPauseMenuTest, MissingOrDestroyedTutorialAndStartButtonsAreSkipped) {
    // One slot is empty and the other still refers to an object that has been destroyed. Pausing
    // and resuming must pass over both without an error being logged.
    GetReferences::StartButton = {};
    host().destroyImmediate(tutorialButton);
    menu->OnPause();
    step(0.1);
    menu->OnUnPause();
    EXPECT_FALSE(menu->isPaused);
    EXPECT_EQ(timeScale(), 1);
    EXPECT_TRUE(errors().empty()) << errors().front();
}

TEST_F(MyPauseMenuTest, QuitAsksTheHostToEndAndSaysSo) {
    menu->Quit();
    EXPECT_TRUE(host().quitRequested());
    // This has to stop the test when nothing was logged, since back() on an empty vector is
    // undefined.
    ASSERT_FALSE(infos().empty());
    EXPECT_EQ(infos().back(), "Quit");
}

TEST_F(MyPauseMenuTest, MainMenuReloadsTheLevelAndClearsTheRetryFlag) {
    // The level with its scene manager must exist before MainMenu is called, because that call
    // loads "BigScene" through it.
    LevelOnDisk level(host());
    host().settings().setInt("TryAgain", 1);
    menu->OnPause();
    step(0.1);
    // The reference turns false once its object is destroyed, so the end of the old level can be
    // checked where a plain pointer would dangle.
    ObjectRef oldHud = &menu->object();
    menu->MainMenu();
    // The fallback of -1 tells a flag that was set to 0 from one that was removed.
    EXPECT_EQ(host().settings().getInt("TryAgain", -1), 0);
    // The old level is checked only after a frame has run, which gives the requested load time to
    // replace it.
    frames(1);
    EXPECT_FALSE(oldHud) << "the old level is gone";
    EXPECT_NE(host().find("FreshLevel"), nullptr);
    EXPECT_EQ(level.manager().activeSceneName(), "BigScene");
}

}  // namespace
}  // namespace gm::test
