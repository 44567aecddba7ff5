// From launch to play and back, through the real executable without --scene: the launch scene's
// loading overlay with a tip, the level loaded under it 0.2 s later, "Click To Continue", the start menu with
// its hard-mode and tutorial controls, START into play, and the pause menu's way back to the start menu. A
// loading overlay placed in the level itself is refused instead of reloading the level for ever.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

#include "fixtures/PlayedRun.h"

namespace {

namespace fs = std::filesystem;
using gm::test::click;
using gm::test::Dump;
using gm::test::play;
using gm::test::Played;
using gm::test::playFromLaunch;
using gm::test::unexpectedErrors;
using nlohmann::json;

constexpr const char* kOverlay = "LoadingOverlay";
constexpr const char* kContinue = "LoadingOverlay/ContinueButton";
constexpr const char* kStartMenu = "HUD/StartOverlay";
constexpr const char* kForceField = "ForceField";

// Clicks at bottom-left pixel positions of the 1280 x 720 screen: the continue button and START share
// the middle of the screen below the title; hard mode sits left of START, the tutorial right of it.
std::string clickMiddle(double at) {
    return click(at, 640, 300);
}

bool gameStarted(const Dump& d) {
    return d.fields("HUD", "MyPauseMenu").at("gamestarted").get<bool>();
}

bool shownSelf(const Dump& d, const std::string& path) {
    const json* o = d.object(path);
    return o && o->value("activeSelf", false);
}

std::string sceneOf(const Dump& d, const std::string& path) {
    const json* o = d.object(path);
    return o ? o->value("scene", "") : "(none)";
}

TEST(SceneFlowTest, TheOverlayLoadsTheLevelBeneathItAndOffersContinueOnceItIsActive) {
    struct Moment {
        double seconds;
        bool levelLoaded;
    };
    // Before 0.2 s the launch scene is all there is; shortly after, the level is the active scene.
    for (const Moment m : {Moment{0.1, false}, Moment{1.0, true}}) {
        SCOPED_TRACE(m.seconds);
        const Played run = playFromLaunch("", "flow-wait", m.seconds);
        ASSERT_TRUE(run.dump);
        const Dump& d = *run.dump;
        EXPECT_EQ(unexpectedErrors(run.log), "");
        ASSERT_NE(d.object(kOverlay), nullptr);
        EXPECT_EQ(sceneOf(d, kOverlay), "KeptAcrossLoads");
        EXPECT_EQ(d.object("Player") != nullptr, m.levelLoaded);
        EXPECT_EQ(d.fields(kContinue, "UI.Button").at("interactable").get<bool>(), m.levelLoaded);
        EXPECT_EQ(d.textOf(std::string(kContinue) + "/Label"),
                  m.levelLoaded ? "Click To Continue" : "Loading");
        EXPECT_EQ(d.active("LoadingOverlay/LoadingInfo"), !m.levelLoaded);
        // One tip of the twelve under the button, drawn once.
        const int tip = d.fields("LoadingOverlay/Tip", "RandomTips").at("MyInt").get<int>();
        EXPECT_GE(tip, 1);
        EXPECT_LE(tip, 12);
        EXPECT_EQ(d.textOf("LoadingOverlay/Tip").rfind("Tip: ", 0), 0u);
        if (m.levelLoaded) {
            // The start menu waits beneath the overlay; nothing has begun.
            EXPECT_TRUE(d.active(kStartMenu));
            EXPECT_FALSE(gameStarted(d));
            EXPECT_FALSE(d.active("Spawners"));
        }
    }
}

TEST(SceneFlowTest, ContinueThenStartBeginsTheRunAndThePlayerWalks) {
    struct Device {
        const char* name;
        std::string presses;  // Continue at 0.6 s, START at 1.0 s
    };
    // The continue button and START each take the focus in turn, so Enter and the pad's A press them.
    const Device devices[] = {
        // A press on the button before the level is there does nothing: it is not interactable yet.
        {"mouse", clickMiddle(0.05) + clickMiddle(0.6) + clickMiddle(1.0)},
        {"keyboard", "0.60 key down Return\n0.65 key up Return\n1.00 key down Return\n1.05 key up Return\n"},
        {"gamepad", "0.60 pad down A\n0.65 pad up A\n1.00 pad down A\n1.05 pad up A\n"},
    };
    for (const Device& device : devices) {
        SCOPED_TRACE(device.name);
        const Played run =
            playFromLaunch(device.presses + "1.40 key down W\n2.40 key up W\n", "flow-play", 3.0);
        ASSERT_TRUE(run.dump);
        const Dump& d = *run.dump;
        EXPECT_EQ(unexpectedErrors(run.log), "");
        EXPECT_EQ(d.object(kOverlay), nullptr);  // gone with the tap, uncovering the start menu
        EXPECT_FALSE(d.active(kStartMenu));
        EXPECT_TRUE(gameStarted(d));
        EXPECT_TRUE(d.active("Spawners"));
        EXPECT_GT(d.position("Player", 2), -8 + 2);  // walked forward from z = -8
    }
}

TEST(SceneFlowTest, TheStartMenuControlsSetUpTheRun) {
    struct Case {
        const char* name;
        std::string script;
        bool hard;
        bool spawners;
        bool fieldProtected;
    };
    const Case cases[] = {
        // The overlay covers the start menu until Continue: a click on hard mode beneath it is lost.
        {"start", click(0.4, 280, 300) + clickMiddle(0.6) + clickMiddle(1.0), false, true, false},
        {"hard mode, then start", clickMiddle(0.6) + click(1.0, 280, 300) + clickMiddle(1.4), true, true,
         false},
        {"tutorial", clickMiddle(0.6) + click(1.0, 1000, 300), false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Played run = playFromLaunch(c.script, "flow-menu", 2.0);
        ASSERT_TRUE(run.dump);
        const Dump& d = *run.dump;
        EXPECT_EQ(unexpectedErrors(run.log), "");
        EXPECT_TRUE(gameStarted(d));
        EXPECT_FALSE(d.active(kStartMenu));
        EXPECT_EQ(d.fields("ScoreKeeper", "HighScore.Score").at("hardmode").get<bool>(), c.hard);
        // The sign that hard mode is on stays in place of its button, under the hidden start menu.
        EXPECT_EQ(shownSelf(d, "HUD/StartOverlay/HardModeOn"), c.hard);
        EXPECT_EQ(shownSelf(d, "HUD/StartOverlay/HardModeButton"), !c.hard);
        EXPECT_EQ(d.active("Spawners"), c.spawners);
        EXPECT_EQ(d.fields(kForceField, "BasicDamageForForcefields").at("tutorial").get<bool>(),
                  c.fieldProtected);
    }
}

TEST(SceneFlowTest, ThePauseMenusMainMenuReloadsTheLevelAtTheStartMenu) {
    const fs::path data = fs::temp_directory_path() / ("gravemoor-flow-menu-" + std::to_string(::getpid()));
    fs::remove_all(data);
    // Continue, START, walk a little, pause with Escape, then the pause screen's Main Menu button.
    const std::string script = clickMiddle(0.6) + clickMiddle(1.0) + "1.20 key down W\n1.80 key up W\n" +
                               "2.00 key down Escape\n2.05 key up Escape\n" + click(2.4, 640, 221);
    const Played run = playFromLaunch(script, "flow-back", 3.4, data);
    ASSERT_TRUE(run.dump);
    const Dump& d = *run.dump;
    EXPECT_EQ(unexpectedErrors(run.log), "");
    EXPECT_TRUE(d.active(kStartMenu));
    EXPECT_FALSE(gameStarted(d));
    EXPECT_FALSE(d.active("Spawners"));
    EXPECT_FLOAT_EQ(d.position("Player", 2), -8);         // a fresh level: the player back at the start
    EXPECT_EQ(d.object(kOverlay), nullptr);               // the loading overlay does not come back
    EXPECT_EQ(gm::test::storedInt(data, "TryAgain"), 0);  // stored by the way back: no retry
    fs::remove_all(data);
}

TEST(SceneFlowTest, ALoadingOverlayInsideTheLevelIsRefusedInsteadOfReloadingItForEver) {
    const fs::path folder =
        fs::temp_directory_path() / ("gravemoor-flow-inside-" + std::to_string(::getpid()));
    const fs::path level = gm::test::writtenLevel(folder, "BigScene.json", [](json& scene) {
        scene["objects"].push_back(
            {{"name", "StrayOverlay"}, {"components", json::array({{{"type", "LoadStartMenu"}}})}});
    });
    // START, then walk: a level reloaded every 0.2 s would keep the player at the start.
    const Played run = play(clickMiddle(0.5) + "0.80 key down W\n1.80 key up W\n", "flow-inside", 2.0, level);
    fs::remove_all(folder);
    ASSERT_TRUE(run.dump);
    const Dump& d = *run.dump;
    EXPECT_NE(run.log.find("LoadStartMenu on \"StrayOverlay\": the loading overlay is inside \"BigScene\""),
              std::string::npos)
        << run.log;
    EXPECT_EQ(sceneOf(d, "StrayOverlay"), "BigScene");  // not kept across loads either
    EXPECT_TRUE(gameStarted(d));
    EXPECT_GT(d.position("Player", 2), -8 + 1);
}

}  // namespace
