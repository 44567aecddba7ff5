// The camouflage screen of the pause menu, played through the real executable: its display pistol
// turns while "Turn left" is held and with a swipe over it, a click gives a camouflage patch a quarter
// turn, a finger drags a patch to a free spot where it stays and onto another patch from where it goes
// back, and the stand goes with the screen.
//
// The stand hangs 1 m in front of the camera, which looks straight ahead at the start: a board
// position (x, y) of the tray shows at pixel (640 + 565 (x - 0.5), 360 + 565 (y - 0.3)).

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "fixtures/PlayedRun.h"

namespace {

using gm::test::Dump;
using gm::test::Played;

constexpr const char* kToCamouflage =
    "0.50 mouse move 640 300\n0.55 mouse down Left\n0.60 mouse up Left\n"   // START
    "1.00 key down Escape\n1.05 key up Escape\n"                            // pause
    "1.50 mouse move 640 293\n1.55 mouse down Left\n1.60 mouse up Left\n";  // Camouflage

const std::string kStand = "CamoStage/Stand";
const std::string kTray = kStand + "/Puzzle";

// The script to the camouflage screen, then `then`.
std::string camouflageThen(const char* then) {
    std::string script = kToCamouflage;
    script.append(then);
    return script;
}

float angle(float degrees) {
    return std::remainder(degrees, 360.0f);
}
// A patch's place on the tray, from the world positions of the dump (the stand faces along +Z).
float onTray(const Dump& d, const std::string& patch, int axis) {
    return d.position(kTray + "/" + patch, axis) - d.position(kTray, axis);
}

TEST(PiecesTest, TheCamouflageScreensPistolTurnsAndItsPatchesTurnDragAndFit) {
    const std::string script = camouflageThen(
        // hold "Turn left" for one second: 250 degrees
        "2.00 mouse move 367 322\n2.05 mouse down Left\n3.05 mouse up Left\n"
        // click PatchA: a quarter turn
        "3.50 mouse move 290 230\n3.55 mouse down Left\n3.60 mouse up Left\n"
        // a finger drags PatchC from (-0.1, -0.07) to (0.2, -0.08): free, it stays
        "4.00 touch began 2 301 151\n4.10 touch moved 2 330 151\n"
        "4.20 touch moved 2 470.5 145.3\n4.30 touch ended 2 470.5 145.3\n"
        // and PatchD from (0.03, -0.09) onto PatchB: it goes back
        "5.00 touch began 3 374 140\n5.10 touch moved 3 420 200\n5.20 touch ended 3 420 200\n"
        // a swipe over the pistol, 40 pixels right with the button held: 4 units of "Mouse X", 60 back
        "5.30 mouse move 440 420\n5.35 mouse down Left\n5.40 mouse move 480 420\n5.45 mouse up Left\n");
    const Played open = gm::test::play(script, "pieces", 5.6);
    ASSERT_EQ(open.status, 0) << open.log;
    ASSERT_TRUE(open.dump);
    const Dump& d = *open.dump;
    EXPECT_EQ(gm::test::unexpectedErrors(open.log), "");
    ASSERT_TRUE(d.active(kStand));

    // From -20 degrees, 250 to the left (one frame either way), then 60 more by the swipe.
    EXPECT_NEAR(angle(d.yaw(kStand + "/DisplayPistol") - d.yaw(kStand) - (-20 - 250 - 60)), 0, 5.5);
    EXPECT_NEAR(angle(d.object(kTray + "/PatchA")->at("rotation").at(2).get<float>()), -90, 0.01);

    EXPECT_NEAR(onTray(d, "PatchC", 0), 0.2f, 0.01);
    EXPECT_NEAR(onTray(d, "PatchC", 1), -0.08f, 0.01);
    EXPECT_NEAR(onTray(d, "PatchD", 0), 0.03f, 1e-3);
    EXPECT_NEAR(onTray(d, "PatchD", 1), -0.09f, 1e-3);
    EXPECT_NEAR(onTray(d, "PatchB", 0), 0.12f, 1e-3);

    // Back closes the screen, and the stand goes with it.
    const Played closed =
        gm::test::play(camouflageThen("2.00 mouse move 640 548\n2.05 mouse down Left\n2.10 mouse up Left\n"),
                       "pieces-back", 2.4);
    ASSERT_TRUE(closed.dump);
    EXPECT_FALSE(closed.dump->active(kStand));
    EXPECT_FALSE(closed.dump->active("HUD/PauseDisplay/Camouflage"));
}

}  // namespace
