// BigScene played by hand, three ways, through the real executable: keyboard and mouse, a gamepad and
// a touch screen each start the run, walk, turn, empty the held pistol, reload and aim; and the sniper's
// scope zooms. What each run did is read from the scene dump at exit.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "fixtures/PlayedRun.h"
#include "fixtures/RunGame.h"
#include "host/core/Log.h"

namespace {

namespace fs = std::filesystem;
using gm::test::Dump;
using gm::test::play;
using gm::test::Played;
using gm::test::unexpectedErrors;
using nlohmann::json;

constexpr const char* kM9 = "Player/PlayerController/M9";

const std::string& textOf(const Dump& dump, const std::string& path) {
    return dump.textOf(path);
}

// Each script starts the run from the title card, walks forward for two seconds, turns right, holds the
// trigger for the M9's seventeen rounds (a shot every 13 frames) and lets go before the empty gun would
// reload itself, reloads, and aims. The player starts at z = -8 facing +z with 60 rounds in reserve.
struct Device {
    const char* name;
    const char* script;
    bool aimModeSet;  // the touch aim control also sets the controller's aim mode; the desktop one not
    bool pausedAtEnd;
};

constexpr Device kDevices[] = {
    {"keyboard and mouse",
     "0.50 mouse move 640 300\n0.55 mouse down Left\n0.60 mouse up Left\n"  // START
     "1.00 key down W\n3.00 key up W\n"
     "3.40 mouse motion 300 0\n"
     "3.60 mouse down Left\n7.90 mouse up Left\n"
     "8.40 key down R\n8.45 key up R\n"
     "10.0 mouse down Right\n",
     false, false},
    {"gamepad",
     "0.50 pad down A\n0.55 pad up A\n"  // START has the focus
     "1.00 pad axis LeftY 1\n3.00 pad axis LeftY 0\n"
     "3.20 pad axis RightX 0.5\n3.80 pad axis RightX 0\n"
     "3.90 pad axis RightTrigger 1\n8.20 pad axis RightTrigger 0\n"
     "8.40 pad down X\n8.45 pad up X\n"
     "9.50 pad axis LeftTrigger 1\n"
     "10.0 pad down Start\n10.05 pad up Start\n",
     false, true},
    {"touch screen",
     // The first tap presses START and brings up the on-screen controls: the joystick at (154, 180),
     // the look pad round (960, 360) with a free patch at its top left, fire at (1152, 259), reload at (998,
     // 324), aim at (998, 180).
     "0.50 touch began 1 640 300\n0.55 touch ended 1 640 300\n"
     "1.00 touch began 2 153 180\n1.04 touch moved 2 153 230\n3.00 touch ended 2 153 230\n"
     "3.20 touch began 3 800 580\n3.24 touch moved 3 850 580\n3.28 touch moved 3 900 580\n"
     "3.32 touch moved 3 950 580\n3.36 touch ended 3 950 580\n"
     "3.90 touch began 4 1152 259\n8.20 touch ended 4 1152 259\n"
     "8.40 touch began 5 998 324\n8.45 touch ended 5 998 324\n"
     "9.50 touch began 6 998 180\n9.55 touch ended 6 998 180\n",
     true, false},
};

TEST(PlayByHandTest, EachDeviceWalksTurnsEmptiesTheMagazineReloadsAndAims) {
    for (const Device& device : kDevices) {
        SCOPED_TRACE(device.name);
        const Played run = play(device.script, std::to_string(&device - kDevices), 10.5);
        ASSERT_TRUE(run.dump);
        const Dump& d = *run.dump;
        EXPECT_FALSE(d.active("HUD/StartOverlay")) << "the run started";
        EXPECT_GT(d.position("Player", 2), 1.5f) << "walked about ten metres from z = -8";
        EXPECT_NEAR(d.position("Player", 0), 0, 0.5f) << "straight ahead";
        EXPECT_GT(d.yaw("Player"), 20.0f) << "turned right";
        EXPECT_LT(d.yaw("Player"), 90.0f);
        // Seventeen rounds fired and seventeen reloaded from the 60 in reserve: without the reload the
        // text would read 0|60, with a magazine left half full less would come out of the reserve.
        EXPECT_EQ(d.fields(kM9, "BasicLauncher").value("_ammoCount", -1), 17);
        EXPECT_EQ(textOf(d, "HUD/Gui/AmmoText"), "17|43");
        EXPECT_TRUE(d.active(std::string(kM9) + "/MotionPivot/Arms/Sights")) << "aiming down the sights";
        EXPECT_FALSE(d.active(std::string(kM9) + "/MotionPivot/Arms/Hip"));
        EXPECT_EQ(d.fields("Player", "FirstPersonController").value("AimingDownSights", !device.aimModeSet),
                  device.aimModeSet);
        EXPECT_EQ(d.active("HUD/Buttons/AimDownIronSightButton"), device.aimModeSet);
        EXPECT_EQ(d.fields("HUD", "MyPauseMenu").value("isPaused", !device.pausedAtEnd), device.pausedAtEnd);
        EXPECT_EQ(unexpectedErrors(run.log), "");
    }
}

// BigScene with the sniper rifle held instead of the M9 (until the weapon switch can hand it over).
fs::path sceneWithTheSniperHeld(const fs::path& folder) {
    return gm::test::writtenLevel(folder, "SniperRange.json", [](json& scene) {
        for (json& o : scene.at("objects"))
            if (o.value("template", "") == "Player") {
                o["overrides"].push_back({{"path", "PlayerController/M9"}, {"active", false}});
                o["overrides"].push_back({{"path", "PlayerController/Sniper"}, {"active", true}});
            }
    });
}

TEST(PlayByHandTest, TheAimButtonZoomsTheSniperScopeInTwoStepsAndLettingGoZoomsBack) {
    const fs::path folder = fs::temp_directory_path() / ("gravemoor-sniper-" + std::to_string(::getpid()));
    const fs::path scene = sceneWithTheSniperHeld(folder);
    constexpr const char* kStart = "0.50 mouse move 640 300\n0.55 mouse down Left\n0.60 mouse up Left\n";
    const struct {
        const char* what;
        std::string script;
        bool scoped;
        float fieldOfView;
    } cases[] = {
        {"held", std::string(kStart) + "2.00 mouse down Right\n", true, 20},
        {"let go", std::string(kStart) + "2.00 mouse down Right\n2.50 mouse up Right\n", false, 65},
        {"by the pad's left trigger", "0.50 pad down A\n0.55 pad up A\n2.00 pad axis LeftTrigger 1\n", true,
         20},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Played run = play(c.script, std::string("sniper") + c.what[0], 3.0, scene);
        ASSERT_TRUE(run.dump);
        const Dump& d = *run.dump;
        EXPECT_EQ(d.active("HUD/SniperScope"), c.scoped);
        EXPECT_EQ(d.active("HUD/Gui"), !c.scoped) << "the scope takes the place of the HUD";
        EXPECT_EQ(d.fields("Player/PlayerController", "Camera").value("fieldOfView", 0.0f), c.fieldOfView);
        EXPECT_EQ(unexpectedErrors(run.log), "");
    }
    fs::remove_all(folder);
}

}  // namespace

namespace {

// The pause menu by keys and by pad: open it, move the focus down to Options, open that screen, and go
// back from it. Each case stops at one of those stages; the focus shows at once, as the menu was
// opened from the keys.
TEST(PlayByHandTest, ThePauseMenuAnswersTheKeyboardAndTheGamepad) {
    const struct {
        const char* what;
        std::string script;
        bool inOptions;
    } cases[] = {
        {"keys: Escape, Down, Return",
         "1.00 key down Escape\n1.05 key up Escape\n1.40 key down Down\n1.45 key up Down\n"
         "1.60 key down Return\n1.65 key up Return\n",
         true},
        {"keys: and Escape back",
         "1.00 key down Escape\n1.05 key up Escape\n1.40 key down Down\n1.45 key up Down\n"
         "1.60 key down Return\n1.65 key up Return\n2.00 key down Escape\n2.05 key up Escape\n",
         false},
        {"pad: Start, d-pad down, A",
         "1.00 pad down Start\n1.05 pad up Start\n1.40 pad down DPadDown\n"
         "1.45 pad up DPadDown\n1.60 pad down A\n1.65 pad up A\n",
         true},
        {"pad: and B back",
         "1.00 pad down Start\n1.05 pad up Start\n1.40 pad down DPadDown\n1.45 pad up DPadDown\n"
         "1.60 pad down A\n1.65 pad up A\n2.00 pad down B\n2.05 pad up B\n",
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string start = "0.50 key down Return\n0.55 key up Return\n";  // START has the focus
        const Played run = play(start + c.script, std::string("menu") + std::to_string(&c - cases), 2.6);
        ASSERT_TRUE(run.dump);
        const Dump& d = *run.dump;
        EXPECT_TRUE(d.fields("HUD", "MyPauseMenu").value("isPaused", false))
            << "Back leaves the pause menu up";
        EXPECT_EQ(d.active("HUD/PauseDisplay/SoundOptions"), c.inOptions);
        EXPECT_EQ(d.active("HUD/PauseDisplay/MainPanel"), !c.inOptions);
        EXPECT_EQ(unexpectedErrors(run.log), "");
    }
}

}  // namespace

namespace {

TEST(PlayByHandTest, ASettingChangedInTheOptionsHoldsFromTheStartOfTheNextRun) {
    const fs::path data = fs::temp_directory_path() / ("gravemoor-settings-" + std::to_string(::getpid()));
    fs::remove_all(data);
    // Options is the second control of the pause menu; its first, look sensitivity (2), steps to 3.
    const Played changed = play(
        "0.50 key down Return\n0.55 key up Return\n1.00 key down Escape\n1.05 key up Escape\n"
        "1.40 key down Down\n1.45 key up Down\n1.60 key down Return\n1.65 key up Return\n"
        "2.00 key down Right\n2.05 key up Right\n",
        "settings1", 2.4, {}, data);
    ASSERT_TRUE(changed.dump);
    EXPECT_EQ(changed.dump->fields("Player", "FirstPersonController").value("Sensitivity", 0.0f), 3);

    const Played next = play("", "settings2", 0.5, {}, data);
    ASSERT_TRUE(next.dump);
    const json& fpc = next.dump->fields("Player", "FirstPersonController");
    EXPECT_EQ(fpc.value("Sensitivity", 0.0f), 3) << "without opening the options screen";
    EXPECT_EQ(next.dump->fields("HUD/PauseDisplay/SoundOptions/SensitivitySlider", "UI.Slider")
                  .value("value", 0.0f),
              3);
    EXPECT_EQ(unexpectedErrors(next.log), "");
    fs::remove_all(data);
}

}  // namespace
