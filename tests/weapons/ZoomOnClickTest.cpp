// The sniper scope: one zoom step a frame in the last direction, the overlay and what it hides, the
// release at death, pausing while zoomed, the desktop aim button, and zoom lists of any length.

#include <gmock/gmock.h>

#include <limits>
#include <string>
#include <vector>

#include "WeaponControlsFixture.h"
#include "core/Messages.h"
#include "host/ui/Image.h"
#include "weapons/ZoomOnClick.h"

namespace gm::test {
namespace {

using ::testing::ElementsAreArray;

// Puts the zoom under the HUD, not on the camera, with a held sniper rifle that has a recording
// launcher. The default levels the tests rely on are 60, 40 and 20, numbered from 0.
class ZoomOnClickTest : public WeaponControlsFixture {
protected:
    ZoomOnClickTest() {
        sniper = makeGun("Sniper", &GetReferences::SniperObject);
        // A child of its own stands for the part of the rifle the scope hides, so the rifle object
        // stays active and held while its model is out of view.
        model = &make("Model", sniper.object);
        scope = &make("SniperScope", hud, /*active=*/false);
        controls = &make("Controls", hud);
        stick = &add<Image>(make("MoveStick", controls));
        registry->SniperScopeObject = scope;
        registry->Fill();
        zoom = &makeWith<ZoomOnClick>("Zoom", hud);
        zoom->SniperScope = scope;
        zoom->Sniper = model;
        zoom->Gui = controls;
        zoom->Joystick = &stick->object();
        // Matches none of the default levels, so a view still at 75 shows that the zoom has not
        // touched the camera.
        camera->fieldOfView = 75;  // the player's own view, until the first zoom
        frames(1);
    }

    // The camera's field of view after each of `count` frames.
    std::vector<float> fieldOfViewOver(int count) {
        std::vector<float> seen;
        for (int i = 0; i < count; ++i) {
            frames(1);
            seen.push_back(camera->fieldOfView);
        }
        return seen;
    }
    // The four parts change together: the overlay is shown exactly when the model and the controls
    // are hidden and the stick's image is disabled. The image is checked by its own enabled flag
    // because it sits under the controls, which are hidden as well.
    void expectScope(bool shown) {
        EXPECT_EQ(scope->activeSelf(), shown);
        EXPECT_EQ(model->activeSelf(), !shown);
        EXPECT_EQ(controls->activeSelf(), !shown);
        EXPECT_EQ(stick->enabled(), !shown);
    }

    TestGun sniper;
    SceneObject* model = nullptr;
    SceneObject* scope = nullptr;
    SceneObject* controls = nullptr;
    Image* stick = nullptr;
    ZoomOnClick* zoom = nullptr;
};

TEST_F(ZoomOnClickTest, APressZoomsInALevelAFrameAndTheReleaseZoomsBack) {
    // Level 0 is 60, yet the camera stays at 75: the zoom leaves the view alone until it is first
    // asked to move.
    EXPECT_EQ(fieldOfViewOver(2), (std::vector<float>{75, 75})) << "nothing before the first zoom";

    zoom->SetZoomButtonDown();
    expectScope(true);
    // A press sets a direction and the frames do the moving: from level 0 the first goes to 1
    // (40), the second to 2 (20), and the third has nowhere further to go.
    EXPECT_EQ(fieldOfViewOver(3), (std::vector<float>{40, 20, 20}));
    EXPECT_EQ(zoom->zoomLevelSelected, 2);
    zoom->SetZoomButtonDown();  // already all the way in
    EXPECT_EQ(fieldOfViewOver(1), (std::vector<float>{20}));
    EXPECT_EQ(zoom->zoomLevelSelected, 2);

    zoom->SetZoomButtonUp();
    expectScope(false);
    // The way out ends at the list's own first level, 60 and not 75, because no normal view has
    // been announced in this test.
    EXPECT_EQ(fieldOfViewOver(3), (std::vector<float>{40, 60, 60}));
    EXPECT_EQ(zoom->zoomLevelSelected, 0);
}

TEST_F(ZoomOnClickTest, LeavingTheScopeReturnsToThePlayersChosenFieldOfView) {
    // The options screen announces the view to the camera object; the zoom lives beneath it here.
    host().broadcast(hud, msg::SetNormalFieldOfView, 75.0f);
    // Zero, too wide an angle and a value that is not a number are each ignored, so the 75
    // announced before them is still in force at the end.
    for (float nonsense : {0.0f, 200.0f, std::numeric_limits<float>::quiet_NaN()})
        zoom->SetNormalFieldOfView(nonsense);
    zoom->SetZoomButtonDown();
    EXPECT_EQ(fieldOfViewOver(2), (std::vector<float>{40, 20}));
    zoom->SetZoomButtonUp();
    // The last step out lands on the announced 75 in place of the list's first entry, 60; the
    // level between them is unchanged.
    EXPECT_EQ(fieldOfViewOver(2), (std::vector<float>{40, 75}));
}

TEST_F(ZoomOnClickTest, TheScopeControlDoesNothingWhileAnotherGunIsHeld) {
    TestGun m4 = makeGun("M4", &GetReferences::M4Object, false);
    // makeGun left the rifle in hand, so it has to be put away and the M4 tagged before the
    // control is pressed.
    holdOnly(m4);
    zoom->SetZoomButtonDown();
    EXPECT_FALSE(scope->activeSelf());
    EXPECT_EQ(fieldOfViewOver(2), (std::vector<float>{75, 75}));
}

TEST_F(ZoomOnClickTest, APlayerWhoDiesWhileZoomedLetsGoOfTheScopeTheNextFrame) {
    zoom->SetZoomButtonDown();
    frames(2);
    health->curHealth = 0;
    frames(1);
    expectScope(false);
    // A direction of -1 means the view is on its way back out, just as after an ordinary release.
    EXPECT_EQ(zoom->zoomChange, -1);
}

TEST_F(ZoomOnClickTest, PausingWhileZoomedHidesTheScopeAndTheReleaseWaitsForTheResume) {
    zoom->SetZoomButtonDown();
    frames(2);
    menu->OnPause();
    zoom->SetZoomButtonUp();
    EXPECT_FALSE(controls->activeSelf()) << "the release does nothing while paused";
    frames(1);
    // The parts are checked singly here, not with expectScope, since the overlay and the rifle
    // change back while the game is still paused.
    EXPECT_FALSE(scope->activeSelf());
    EXPECT_TRUE(model->activeSelf()) << "the rifle is back";
    EXPECT_EQ(zoom->zoomChange, -1);

    menu->OnUnPause();
    // Asked again after the resume, the release now goes through and brings back the rest of what
    // the scope had hidden.
    zoom->SetZoomButtonUp();
    expectScope(false);
}

// The list comes from level data: the zoom stops at its last entry whatever its length, and an empty
// list leaves the view alone. An index out of range comes back into it.
TEST_F(ZoomOnClickTest, ZoomListsOfAnyLengthAreNeverOverrun) {
    struct Case {
        const char* what;
        std::vector<float> levels;
        std::int32_t startIndex;
        std::vector<float> in, out;
    };
    // An index is moved first and then brought into range. From 7 the first frame lands on the
    // last entry, 20. From -5 it lands on entry 0, which is 60, and the next frame moves on to 40.
    const Case cases[] = {
        {"two levels", {60, 30}, 0, {30, 30, 30}, {60, 60}},
        {"one level", {45}, 0, {45, 45}, {45}},
        {"none", {}, 0, {75, 75}, {75}},
        {"index past the end", {60, 40, 20}, 7, {20, 20}, {40, 60, 60}},
        {"negative index", {60, 40, 20}, -5, {60, 40}, {60, 60}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Put back for each case, because the row with no levels expects the view to stay at
        // exactly this value.
        camera->fieldOfView = 75;
        zoom->ZoomLevels = c.levels;
        zoom->zoomLevelSelected = c.startIndex;
        zoom->SetZoomButtonDown();
        EXPECT_THAT(fieldOfViewOver(static_cast<int>(c.in.size())), ElementsAreArray(c.in));
        zoom->SetZoomButtonUp();
        EXPECT_THAT(fieldOfViewOver(static_cast<int>(c.out.size())), ElementsAreArray(c.out));
        // Stops the zoom moving, so that the next case starts at rest and not still heading out.
        zoom->zoomChange = 0;
    }
}

TEST_F(ZoomOnClickTest, OnDesktopTheAimButtonOpensTheScopeOfTheSniperOnly) {
    zoom->OnPc = true;
    // Frames last 0.02 s, so the press falls in the first frame and the release in the second. The
    // zoom steps in the same frame as the button: 40 after the first, 60 after the second.
    script({{0, "mouse down Right"}, {0.04, "mouse up Right"}});
    frames(1);
    EXPECT_TRUE(scope->activeSelf());
    EXPECT_FALSE(model->activeSelf()) << "the rifle's sight view would fill the zoomed view";
    EXPECT_FALSE(controls->activeSelf());
    EXPECT_EQ(camera->fieldOfView, 40);
    frames(1);
    EXPECT_FALSE(scope->activeSelf());
    EXPECT_TRUE(model->activeSelf());
    EXPECT_TRUE(controls->activeSelf());
    EXPECT_EQ(camera->fieldOfView, 60);

    // Each case breaks one of the two conditions for opening the scope and keeps the other, so
    // either one alone has to be enough to hold it shut.
    struct Case {
        const char* what;
        bool sniperHeld, runUnderWay;
    };
    for (const Case c : {Case{"another gun", false, true}, Case{"start menu", true, false}}) {
        SCOPED_TRACE(c.what);
        menu->gamestarted = c.runUnderWay;
        if (!c.sniperHeld) holdOnly(makeGun("M4"));
        script({{0, "mouse down Right"}, {0.1, "mouse up Right"}});
        // Looks while the button is still down, 0.06 s into a press of 0.1 s. The second step runs
        // past the release, so the button is up when the next case begins.
        step(0.06);
        EXPECT_FALSE(scope->activeSelf());
        EXPECT_EQ(camera->fieldOfView, 60);
        step(0.1);
        holdOnly(sniper);
    }
}

}  // namespace
}  // namespace gm::test
