// Night vision: the run of 20 s of game time that the booth, the activator and the camera's On start,
// its gauge stages and lamp; the booth's purchase, refusals and panels; the activator's sound; and the
// goggles that the "NightVision" button switches in the fixed step, with their image effects and light.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/GetReferences.h"
#include "core/Score.h"
#include "host/audio/AudioSource.h"
#include "host/physics/BoxCollider.h"
#include "host/render/ColorCurvesEffect.h"
#include "host/render/FilmNoiseEffect.h"
#include "host/render/Light.h"
#include "menus/MenuFixture.h"
#include "shops/NightVision.h"
#include "shops/NightVisionActivator.h"
#include "shops/NightVisionBooth.h"
#include "shops/NightVisionGaugeBars.h"

namespace gm::test {
namespace {

const AssetRef kSound{"sound", "night_vision_on"};

// The camera object of the menu fixture with its lamp, image effects and NightVision; the HUD's gauge;
// the goggles' own light; a score keeper; a booth with its two panels; an activator.
class NightVisionTest : public MenuFixture {
protected:
    NightVisionTest() {
        SceneObject& eyes = camera->object();
        GetReferences::PlayerController = &eyes;
        lamp = &add<Light>(eyes);
        lamp->setEnabled(false);
        noise = &add<FilmNoiseEffect>(eyes);
        curves = &add<ColorCurvesEffect>(eyes);
        noise->setEnabled(false);
        curves->setEnabled(false);
        source = &add<AudioSource>(eyes);
        source->playOnAwake = false;

        gauge = &make("NightVisionGauge", gui, /*active=*/false);
        gaugeText = &add<Text>(*gauge);
        goggles = &makeWith<Light>("NightVisionLight");
        goggles->setEnabled(false);
        keeper = &makeWith<HighScore::Score>("ScoreKeeper");

        vision = &add<NightVision>(eyes);
        vision->NightVisionLight = goggles;
        vision->turnOnVision = kSound;
        vision->audiosource = source;
        vision->RecordUI = gauge;
        vision->pickedVision = true;

        SceneObject& boothObject = make("BoothVolume");
        booth = &add<NightVisionBooth>(boothObject);
        buy = &make("ActivateNightVisionButton", nullptr, false);
        shortSign = &make("NotEnoughcoins", nullptr, false);
        booth->CoinsInt = &keeper->object();
        booth->ActivateNightVisionButton = buy;
        booth->NotEnoughcoins = shortSign;
        booth->RecordUI = gauge;

        activator = &makeWith<NightVisionActivator>("NightVisionActivator");
        activator->RecordUI = gauge;
        activator->audiosource = source;
        activator->NightVisionSound = kSound;

        player = &make("Player");
        player->setTag("Player");
        playerCollider = &add<BoxCollider>(*player);
        frames(1);
    }
    ~NightVisionTest() override { GetReferences::PlayerController = {}; }

    int sounds() {
        int n = 0;
        for (const Audio::Played& p : audio().played()) n += p.clip == kSound.name;
        return n;
    }
    bool gogglesOn() const { return noise->enabled() && curves->enabled() && goggles->enabled(); }
    bool gogglesOff() const { return !noise->enabled() && !curves->enabled() && !goggles->enabled(); }

    Light* lamp = nullptr;
    FilmNoiseEffect* noise = nullptr;
    ColorCurvesEffect* curves = nullptr;
    AudioSource* source = nullptr;
    SceneObject* gauge = nullptr;
    Text* gaugeText = nullptr;
    Light* goggles = nullptr;
    HighScore::Score* keeper = nullptr;
    NightVision* vision = nullptr;
    NightVisionBooth* booth = nullptr;
    SceneObject* buy = nullptr;
    SceneObject* shortSign = nullptr;
    NightVisionActivator* activator = nullptr;
    SceneObject* player = nullptr;
    BoxCollider* playerCollider = nullptr;
};

// Each way of starting a run, at normal speed and under slow time: the gauge's four stages at 0, 5,
// 10 and 15 s of game time and the end at 20 s, each reached after twice as long of real time at 0.5.
TEST_F(NightVisionTest, ARunLastsTwentySecondsOfGameTimeThroughTheGaugesFourStages) {
    const struct Starter {
        const char* what;
        bool lampLit;  // the booth and the activator light the lamp; the camera's On the goggles
    } starters[] = {{"booth", true}, {"activator", true}, {"camera's On", false}};
    const struct {
        double gameSeconds;
        const char* stage;
        bool on;
    } timeline[] = {{0.1, "a", true},  {4.9, "a", true},  {5.1, "Z", true},
                    {9.9, "Z", true},  {10.1, "Y", true}, {14.9, "Y", true},
                    {15.1, "X", true}, {19.9, "X", true}, {20.1, "X", false}};
    for (const Starter& s : starters) {
        for (double scale : {1.0, 0.5}) {
            SCOPED_TRACE(std::string(s.what) + " at time scale " + std::to_string(scale));
            clock().setTimeScale(scale);
            gaugeText->setText("X");  // as the last run left it: a run starts at "a"
            bool* running = nullptr;
            if (std::string(s.what) == "booth") {
                keeper->coins = 25;
                booth->BuyNightVision();
                EXPECT_EQ(keeper->coins, 0);
                running = &booth->insequence;
            } else if (std::string(s.what) == "activator") {
                activator->Activate();
                running = &activator->insequence;
            } else {
                vision->On();
                running = &vision->insequence;
            }
            double done = 0;
            for (const auto& at : timeline) {
                step((at.gameSeconds - done) / scale);
                done = at.gameSeconds;
                SCOPED_TRACE("at " + std::to_string(at.gameSeconds) + " s of game time");
                EXPECT_EQ(gaugeText->text, at.stage);
                EXPECT_EQ(gauge->activeSelf(), at.on);
                EXPECT_EQ(*running, at.on);
                EXPECT_EQ(lamp->enabled(), at.on && s.lampLit);
                EXPECT_EQ(gogglesOn(), at.on && !s.lampLit);
            }
            EXPECT_TRUE(gogglesOff());
        }
    }
    EXPECT_TRUE(errors().empty()) << errors().front();
}

TEST_F(NightVisionTest, ARunStandsStillWhileTheGameIsPaused) {
    menu->gamestarted = true;
    activator->Activate();
    step(6.9);
    pressEscape();  // time stops pauseDelay (0.1 s) of game time later
    step(60);
    EXPECT_EQ(timeScale(), 0);
    EXPECT_EQ(gaugeText->text, "Z");
    EXPECT_TRUE(lamp->enabled());
    pressEscape();
    step(8.1);  // 15.1 s of game time, give or take a frame
    EXPECT_EQ(gaugeText->text, "X");
    EXPECT_TRUE(activator->insequence);
    step(5);
    EXPECT_FALSE(activator->insequence);
    EXPECT_FALSE(lamp->enabled());
}

TEST_F(NightVisionTest, BoothSellsForTwentyFiveCoinsAndThenShowsTheBalanceTooLowSign) {
    keeper->coins = 25;
    host().deliverTriggerEnter(booth->object(), *playerCollider);
    EXPECT_TRUE(buy->activeSelf());
    EXPECT_FALSE(shortSign->activeSelf());

    booth->BuyNightVision();
    EXPECT_EQ(keeper->coins, 0);
    EXPECT_TRUE(booth->insequence);
    EXPECT_FALSE(booth->Active);
    EXPECT_TRUE(lamp->enabled());
    step(0.18);
    EXPECT_TRUE(buy->activeSelf()) << "refreshed only 0.2 s after the purchase";
    step(0.04);
    EXPECT_FALSE(buy->activeSelf());
    EXPECT_TRUE(shortSign->activeSelf());

    // Leaving the volume hides the panels and does not stop the run.
    host().deliverTriggerExit(booth->object(), *playerCollider);
    EXPECT_FALSE(buy->activeSelf());
    EXPECT_FALSE(shortSign->activeSelf());
    EXPECT_TRUE(booth->insequence);
    EXPECT_TRUE(lamp->enabled());
}

TEST_F(NightVisionTest, BoothRefusesAShortBalanceAndARunInProgressWithoutCharging) {
    keeper->coins = 24;
    host().deliverTriggerEnter(booth->object(), *playerCollider);
    EXPECT_FALSE(buy->activeSelf());
    EXPECT_TRUE(shortSign->activeSelf());
    booth->BuyNightVision();
    EXPECT_EQ(keeper->coins, 24);
    EXPECT_FALSE(booth->insequence);
    EXPECT_TRUE(booth->Active) << "the refused request waits for the next attempt";

    keeper->coins = 60;  // a money drop while standing at the booth
    booth->CheckWhichButtonToDisplay();
    EXPECT_EQ(keeper->coins, 35);
    EXPECT_TRUE(booth->insequence);

    step(12);
    booth->BuyNightVision();
    EXPECT_EQ(keeper->coins, 35) << "a purchase during the run charges nothing";
    EXPECT_TRUE(booth->Active);
    step(8.1);
    EXPECT_FALSE(booth->insequence) << "nor does it lengthen the run";
    EXPECT_FALSE(lamp->enabled());

    host().deliverTriggerExit(booth->object(), *playerCollider);
    EXPECT_FALSE(booth->Active) << "leaving forgets the request";
    booth->CheckWhichButtonToDisplay();
    EXPECT_EQ(keeper->coins, 35);

    // Only the player's collider counts.
    SceneObject& zombie = make("Zombie");
    zombie.setTag("Ghoul");
    BoxCollider& zombieCollider = add<BoxCollider>(zombie);
    host().deliverTriggerEnter(booth->object(), zombieCollider);
    EXPECT_FALSE(buy->activeSelf());
    EXPECT_FALSE(shortSign->activeSelf());
    EXPECT_TRUE(errors().empty()) << errors().front();
}

TEST_F(NightVisionTest, StoppingEndsARunAtOnceAndAnotherCanStartAtOnce) {
    booth->CoinsInt = {};
    booth->Active = true;
    booth->CheckWhichButtonToDisplay();
    EXPECT_FALSE(booth->insequence) << "without a score keeper nothing is sold";

    activator->Activate();
    step(11);
    EXPECT_EQ(gaugeText->text, "Y");
    activator->StopNightVision();
    EXPECT_FALSE(activator->insequence);
    EXPECT_FALSE(gauge->activeSelf());
    EXPECT_EQ(gaugeText->text, "a");
    EXPECT_FALSE(lamp->enabled());
    step(10);
    EXPECT_FALSE(lamp->enabled()) << "the stopped run does not come back";

    activator->Activate();
    EXPECT_TRUE(activator->insequence);
    EXPECT_TRUE(lamp->enabled());
}

TEST_F(NightVisionTest, ActivatingDuringARunChangesNothingAndPlaysNoSound) {
    activator->Activate();
    EXPECT_EQ(sounds(), 1);
    step(6);
    activator->Activate();
    EXPECT_EQ(sounds(), 1);
    EXPECT_EQ(gaugeText->text, "Z") << "the run goes on, not started again";
    step(14.1);
    EXPECT_FALSE(activator->insequence);
}

TEST_F(NightVisionTest, OnTwiceStopsTheRunAtOnceAndResetsTheGauge) {
    vision->On();
    EXPECT_EQ(sounds(), 1);
    step(6);
    EXPECT_EQ(gaugeText->text, "Z");
    EXPECT_TRUE(gogglesOn());
    vision->On();
    EXPECT_FALSE(vision->insequence);
    EXPECT_FALSE(vision->turnOn);
    EXPECT_EQ(gaugeText->text, "a");
    EXPECT_FALSE(gauge->activeSelf());
    frames(1);
    EXPECT_TRUE(gogglesOff());
    EXPECT_EQ(sounds(), 1) << "stopping is silent";
}

// The button is read in the fixed step: each press switches the goggles exactly once, in frames that run
// four fixed steps (0.08 s) and in frames too short for one (0.005 s).
TEST_F(NightVisionTest, TheNightVisionButtonSwitchesTheGogglesOncePerPress) {
    for (double frame : {0.02, 0.08, 0.005}) {
        SCOPED_TRACE("frames of " + std::to_string(frame) + " s");
        setFrameLength(frame);
        pressKey(Key::N);
        step(0.1);
        EXPECT_TRUE(vision->turnOn);
        EXPECT_TRUE(gogglesOn());
        pressKey(Key::N);
        step(0.1);
        EXPECT_FALSE(vision->turnOn);
        EXPECT_TRUE(gogglesOff());
    }
    setFrameLength(0.02);
    pressPad(PadButton::Y);
    frames(2);
    EXPECT_TRUE(vision->turnOn) << "the pad's Y is the same button";
    EXPECT_FALSE(gauge->activeSelf()) << "the goggles are not a run";
    EXPECT_FALSE(lamp->enabled());

    vision->pickedVision = false;
    pressKey(Key::N);
    frames(2);
    EXPECT_TRUE(vision->turnOn) << "without night vision picked up the button does nothing";
    EXPECT_TRUE(errors().empty()) << errors().front();
}

// The goggles' own light is not the lamp: with the goggles off, a run of the booth keeps its lamp lit.
TEST_F(NightVisionTest, GogglesOffLeaveTheLampOfABoothRunAlone) {
    keeper->coins = 100;
    booth->BuyNightVision();
    step(3);
    EXPECT_TRUE(lamp->enabled());
    EXPECT_TRUE(gogglesOff());
}

TEST_F(NightVisionTest, GaugeShowsOneBarLessForEachStage) {
    SceneObject& bars = make("Bars", gui);
    NightVisionGaugeBars& display = add<NightVisionGaugeBars>(bars);
    Text& text = add<Text>(bars);
    display.Gauge = &text;
    for (int i = 0; i < 4; ++i) display.Bars.push_back(&make("Bar" + std::to_string(i), &bars));
    const struct {
        const char* text;
        std::vector<bool> shown;
    } cases[] = {{"a", {true, true, true, true}},
                 {"Z", {true, true, true, false}},
                 {"Y", {true, true, false, false}},
                 {"X", {true, false, false, false}},
                 {"something else", {true, false, false, false}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        text.setText(c.text);
        frames(1);
        std::vector<bool> shown;
        for (const ObjectRef& bar : display.Bars) shown.push_back(bar->activeSelf());
        EXPECT_EQ(shown, c.shown);
    }
}

}  // namespace
}  // namespace gm::test
