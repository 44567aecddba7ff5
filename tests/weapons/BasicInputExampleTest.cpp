// The weapon controls of a gun: touch fire at the gun's rate, inspection, reload requests to the
// held guns, the run and idle poses, the two views, and the desktop (and gamepad) buttons.

#include <gmock/gmock.h>

#include <glm/gtc/quaternion.hpp>
#include <string>
#include <vector>

#include "WeaponControlsFixture.h"

namespace gm::test {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// Counts lines, not occurrences: a line that holds the part twice adds one. The comparison with
// npos is a bool and adds 0 or 1; an empty log gives 0.
int countContaining(const std::vector<std::string>& lines, const std::string& part) {
    int n = 0;
    for (const std::string& l : lines) n += l.find(part) != std::string::npos;
    return n;
}

class BasicInputExampleTest : public WeaponControlsFixture {
protected:
    // Holds for a real launcher whose magazine of 1000 was filled on its first frame and not
    // refilled since: 990 rounds left mean 10 shots.
    int shotsFired(const TestGun& g) const { return 1000 - g.launcher->_ammoCount; }
    // w is the cosine of half the turn, and q and -q are the same rotation, so its absolute value
    // is compared with 1. The limit lets a turn of about 0.009 rad pass, while the tilt of 0.3 rad
    // used below gives cos(0.15) = 0.989 and is seen.
    bool isIdentity(const SceneObject& o) const {
        const glm::quat q = o.transform().localRotation();
        return std::abs(std::abs(q.w) - 1) < 1e-5f;
    }
    // The player runs from now on; after more than 7 physics steps the run pose is due.
    void startRunning(const TestGun& g) {
        FirstPersonController::isrunning = true;
        runPhysicsSteps(8);
        // A failed ASSERT returns from this helper, not from the test that called it.
        ASSERT_TRUE(g.controls->running);
    }
};

TEST_F(BasicInputExampleTest, HeldFireCallsFireOncePerFrameUntilReleased) {
    TestGun g = makeGun("M9");
    frames(1);
    EXPECT_EQ(g.controls->launcher.get(), g.recorder) << "the launcher on the gun, from the first frame";

    // The press is remembered and Fire is called from the frames that follow, so 5 frames give 5
    // calls. The recorder counts calls, not shots, so no shot delay thins them out.
    g.controls->FireButtonDown();
    frames(5);
    EXPECT_EQ(g.recorder->fires, 5);
    g.controls->FireButtonUp();
    frames(3);
    EXPECT_EQ(g.recorder->fires, 5);
}

TEST_F(BasicInputExampleTest, HeldFireShootsAtTheGunsShotDelay) {
    struct Case {
        float shotDelay;
        int shotsInOneSecond;
    };
    // The expected count is one second divided by the delay: 1 / 0.25 = 4. At 0.02 s the delay
    // equals one frame, so the gun shoots in each of the 50 frames.
    for (const Case c : {Case{0.1f, 10}, Case{0.25f, 4}, Case{0.02f, 50}}) {
        SCOPED_TRACE(c.shotDelay);
        TestGun g = makeGun("Gun" + std::to_string(guns.size()), nullptr, true, LauncherKind::Real);
        g.launcher->_shotDelay = c.shotDelay;
        frames(1);  // the gun starts: its magazine fills
        g.controls->FireButtonDown();
        step(1.0);
        EXPECT_EQ(shotsFired(g), c.shotsInOneSecond);
        g.controls->FireButtonUp();
        g.object->setActive(false);
    }
}

TEST_F(BasicInputExampleTest, InspectionPlaysLookAtGunAndEndsAfterItsLength) {
    TestGun g = makeGun("M9");
    frames(1);
    g.controls->InspectGun();
    EXPECT_TRUE(g.controls->inspecting);
    frames(1);
    EXPECT_EQ(g.arms->currentState(), "LookAtGun") << "standing still does not cut the inspection short";
    // One frame has run already, so the inspection must still be on 2.02 s after it began and be
    // over by 2.08 s.
    step(2.0);
    EXPECT_TRUE(g.controls->inspecting);
    step(0.06);
    EXPECT_FALSE(g.controls->inspecting);
    frames(1);
    EXPECT_EQ(g.arms->currentState(), "playeridle");
}

TEST_F(BasicInputExampleTest, InspectGunWhileRunningDoesNothing) {
    TestGun g = makeGun("M9");
    frames(1);
    // InspectGun is refused because of running, which startRunning waits for; isrunning alone does
    // not raise it at once.
    startRunning(g);
    g.controls->InspectGun();
    EXPECT_FALSE(g.controls->inspecting);
    frames(1);
    EXPECT_NE(g.arms->currentState(), "LookAtGun");
}

// The inspection is checked when the button goes down, not at each frame's Fire. A press refused
// then has no effect while it is held, and a hold that began earlier fires on through the
// inspection.
TEST_F(BasicInputExampleTest, AFirePressThatBeginsDuringAnInspectionIsIgnoredOneAlreadyHeldKeepsFiring) {
    TestGun g = makeGun("M9");
    frames(1);
    g.controls->InspectGun();
    g.controls->FireButtonDown();
    frames(3);
    EXPECT_EQ(g.recorder->fires, 0);
    g.controls->FireButtonUp();

    step(2.1);  // the inspection is over
    // The order matters: the press comes before InspectGun, so the hold counts. No call was
    // recorded until now, so 3 frames make 3 in total.
    g.controls->FireButtonDown();
    g.controls->InspectGun();
    frames(3);
    EXPECT_TRUE(g.controls->inspecting);
    EXPECT_EQ(g.recorder->fires, 3);
}

TEST_F(BasicInputExampleTest, ReloadAsksOnlyTheHeldRegistryGunsInTheirOrder) {
    struct Gun {
        const char* name;
        Slot slot;
    };
    // The guns are made in another order than the one they are asked in, so creation order could
    // not produce the expected list by accident.
    const Gun all[] = {
        {"M9", &GetReferences::M9Object},
        {"SR9", &GetReferences::SR9Object},
        {"Deagle", &GetReferences::DeagleObject},
        {"SMG", &GetReferences::SMGObject},
        {"RPG", &GetReferences::RPGObject},
        {"Sniper", &GetReferences::SniperObject},
        {"PlasmaGun", &GetReferences::PlasmaGunObject},
        {"M4", &GetReferences::M4Object},
        {"AK47", &GetReferences::AK47Object},
        {"PizzaGun", &GetReferences::PizzaGunObject},
        {"UMP", &GetReferences::UMPObject},
        {"FlareGun", &GetReferences::FlareGunObject},
    };
    std::vector<TestGun> made;
    for (const Gun& gun : all) made.push_back(makeGun(gun.name, gun.slot, /*held=*/false));
    TestGun loose = makeGun("NotARegistryGun");  // held, but no registry slot names it
    frames(1);

    struct Case {
        std::vector<const char*> held;
        std::vector<std::string> asked;
    };
    // With no registry gun held the list stays empty, although the gun that asks is active and has
    // a launcher: the request goes to the registry slots, not to the gun whose controls were used.
    const Case cases[] = {
        {{}, {}},
        {{"M9"}, {"M9.ReloadActive"}},
        {{"RPG"}, {"RPG.ReloadActive"}},
        {{"Sniper"}, {"Sniper.ReloadActive"}},
        // Never two in play, but the order is fixed: M9, Deagle, SR9, FlareGun, UMP, AK47, PizzaGun,
        // SMG, M4, Sniper, PlasmaGun, RPG.
        {{"RPG", "PlasmaGun", "Sniper", "M4", "SMG", "PizzaGun", "AK47", "UMP", "FlareGun", "SR9", "Deagle",
          "M9"},
         {"M9.ReloadActive", "Deagle.ReloadActive", "SR9.ReloadActive", "FlareGun.ReloadActive",
          "UMP.ReloadActive", "AK47.ReloadActive", "PizzaGun.ReloadActive", "SMG.ReloadActive",
          "M4.ReloadActive", "Sniper.ReloadActive", "PlasmaGun.ReloadActive", "RPG.ReloadActive"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.asked.empty() ? "none held" : c.asked.front());
        for (TestGun& g : made) {
            bool on = false;
            for (const char* h : c.held) on = on || g.object->name() == h;
            g.object->setActive(on);
        }
        // Cleared after the switching, so the journal holds nothing but what this Reload causes.
        gunJournal().clear();
        loose.controls->Reload();
        EXPECT_THAT(gunJournal(), ElementsAreArray(c.asked));
    }
    EXPECT_THAT(errors(), IsEmpty());
}

TEST_F(BasicInputExampleTest, AReloadRequestWithoutAReceiverIsReportedExceptForTheSniper) {
    TestGun sniper = makeGun("Sniper", &GetReferences::SniperObject, true, LauncherKind::None);
    frames(1);
    clearLog();
    sniper.controls->Reload();
    EXPECT_EQ(countContaining(errors(), "ReloadActive"), 0) << "the sniper may lack the receiver";

    TestGun m4 = makeGun("M4", &GetReferences::M4Object, true, LauncherKind::None);
    // Leaves the M4 as the one held gun, so the single error can be put down to it.
    sniper.object->setActive(false);
    m4.controls->Reload();
    EXPECT_EQ(countContaining(errors(), "ReloadActive"), 1);
}

TEST_F(BasicInputExampleTest, MoreThanSevenPhysicsStepsOfRunningStartTheRunPoseAfterAFifthOfASecond) {
    struct Case {
        bool runUnderWay;
        const char* poseAfter;
    };
    // The run decides the pose, not the counting: running rises and the rest pose comes in both
    // rounds, yet without a run under way the arms stay at idle.
    for (const Case c : {Case{true, "run"}, Case{false, "idle"}}) {
        SCOPED_TRACE(c.runUnderWay);
        menu->gamestarted = c.runUnderWay;
        FirstPersonController::isrunning = true;
        TestGun g = makeGun("M9-" + std::to_string(guns.size()));
        frames(1);
        EXPECT_EQ(g.arms->currentState(), "idle") << "the start pose; a running player gets no idle motion";
        // The first frame already held one physics step, so six more make seven, the last count at
        // which running is still false.
        runPhysicsSteps(6);  // seven in all
        EXPECT_FALSE(g.controls->running);
        EXPECT_EQ(g.controls->BeenMovingForXTime, 7);
        runPhysicsSteps(1);
        EXPECT_TRUE(g.controls->running);

        // Tilted so that the return to the rest pose can be seen; an untilted gun would pass the
        // later check either way.
        g.object->transform().setLocalRotation(glm::angleAxis(0.3f, glm::vec3(0, 1, 0)));
        // 0.16 s falls short of the fifth of a second and 0.04 s more reaches it. Pose and
        // rotation change at that moment, not when running rises.
        step(0.16);
        EXPECT_EQ(g.arms->currentState(), "idle");
        EXPECT_FALSE(isIdentity(*g.object));
        step(0.04);
        EXPECT_EQ(g.arms->currentState(), c.poseAfter) << "only while a run is under way";
        EXPECT_TRUE(isIdentity(*g.object)) << "the rest pose comes with it";
        runPhysicsSteps(20);
        EXPECT_EQ(g.arms->currentState(), c.poseAfter) << "started once, not again";

        // One physics step of standing still undoes it all: the count is back at 0, so a new run
        // has to gather its eight steps again.
        FirstPersonController::isrunning = false;
        runPhysicsSteps(1);
        EXPECT_FALSE(g.controls->running);
        EXPECT_EQ(g.controls->BeenMovingForXTime, 0);
        EXPECT_EQ(g.arms->currentState(), "playeridle");
        g.object->setActive(false);
    }
}

// "playeridle" is asked for at every physics step of standing still: it must play on, not start over
// (a restart every 0.02 s freezes the arms in the pose of its first frame).
TEST_F(BasicInputExampleTest, StandingStillPlaysTheIdleMotionOnInsteadOfRestartingIt) {
    TestGun g = makeGun("M9");
    // The motion starts in the first frame, at 0.02 s, so 0.48 s of it have played by now. One
    // restarted at each step would read close to 0.
    step(0.5);
    EXPECT_EQ(g.arms->currentState(), "playeridle");
    EXPECT_NEAR(g.arms->normalizedTime(), 0.48, 0.03) << "half a second into a one-second motion";

    g.controls->InspectGun();  // another state in between: idle starts afresh afterwards
    // An inspection is still on after 2.02 s, so less than 0.1 s of these 2.1 s is left for the
    // idle motion.
    step(2.1);
    EXPECT_EQ(g.arms->currentState(), "playeridle");
    EXPECT_LT(g.arms->normalizedTime(), 0.1);
}

TEST_F(BasicInputExampleTest, AnAnimatorWithoutTheIdleStateIsReportedOnce) {
    SceneObject& gun = make("M9", view);
    add<RecordingLauncher>(gun);
    BasicInputExample& controls = add<BasicInputExample>(gun);
    controls._animator = &add<Animator>(gun);  // no states at all
    // In this second the idle motion is asked for at about 50 physics steps, yet the error may
    // appear once.
    step(1.0);
    EXPECT_EQ(countContaining(errors(), "'playeridle'"), 1);
    // The quotes are part of the searched text: a bare idle would also match the line about
    // 'playeridle'.
    EXPECT_EQ(countContaining(errors(), "'idle'"), 1);
}

TEST_F(BasicInputExampleTest, StandingStillEasesTheGunBackToItsRestPose) {
    TestGun g = makeGun("M9");
    SceneObject& rest = make("M9Rest", view);
    rest.transform().setLocalPosition({1, 0, 0});
    g.controls->OrgPos = &rest;
    g.object->transform().setLocalRotation(glm::angleAxis(0.3f, glm::vec3(1, 0, 0)));
    // At 0.2 m a second the metre to OrgPos takes 5 s: this second covers 0.2 m, and the 5 s after
    // it run past the arrival. The tolerance of 0.01 m allows for a frame or two of 0.004 m each.
    // The tilt is gone sooner, within the first second.
    step(1.0);
    EXPECT_TRUE(isIdentity(*g.object));
    EXPECT_NEAR(g.object->transform().localPosition().x, 0.2f, 0.01f) << "0.2 m a second";
    step(5.0);
    EXPECT_NEAR(g.object->transform().localPosition().x, 1, 1e-4f) << "and stays there";
}

TEST_F(BasicInputExampleTest, TheSightsControlsSwapTheViewsTheAimModeAndTheMuzzle) {
    TestGun g = makeGun("M9");
    frames(1);
    g.controls->LookDownGunSights();
    EXPECT_TRUE(g.sights->activeSelf());
    EXPECT_FALSE(g.hip->activeSelf());
    EXPECT_TRUE(body->AimingDownSights);
    g.controls->LookDownIronSigns();
    EXPECT_FALSE(g.sights->activeSelf());
    EXPECT_TRUE(g.hip->activeSelf());
    EXPECT_FALSE(body->AimingDownSights);
    EXPECT_THAT(gunJournal(), ElementsAre("M9.MoveMuzzle", "M9.MoveMuzzleBackToOrg"));

    TestGun bare = makeGun("Bare", nullptr, true, LauncherKind::None);
    frames(1);
    // A missing launcher is reported in the first frame; clearing the log leaves the two calls
    // below to answer for.
    clearLog();
    bare.controls->LookDownGunSights();
    bare.controls->LookDownIronSigns();
    EXPECT_THAT(errors(), IsEmpty()) << "the touch controls' muzzle messages may go unanswered";
}

TEST_F(BasicInputExampleTest, AReloadOfTheGunLeavesTheSights) {
    TestGun g = makeGun("M9", &GetReferences::M9Object, true, LauncherKind::Real);
    frames(1);
    g.launcher->_ammoCount = 3;
    g.controls->LookDownGunSights();
    // Called on the launcher, not on the controls: the reload itself brings the hip view back. The
    // 3 rounds and the whole reserve of 60 make 63, far below the magazine's 1000.
    g.launcher->Reload();
    EXPECT_EQ(g.launcher->_ammoCount, 63);
    EXPECT_FALSE(g.sights->activeSelf());
    EXPECT_TRUE(g.hip->activeSelf());
    EXPECT_FALSE(body->AimingDownSights);
}

TEST_F(BasicInputExampleTest, TheDesktopButtonsFireReloadAimAndInspect) {
    TestGun g = makeGun("M9");
    g.controls->Pc = true;
    frames(1);

    // Script times count from now and a frame lasts 0.02 s: the frames at 0.02 and 0.04 see the
    // button held, the one at 0.06 sees it released, so four frames give two calls.
    script({{0, "mouse down Left"}, {0.06, "mouse up Left"}});
    frames(4);
    EXPECT_EQ(g.recorder->fires, 2) << "one Fire a frame while the button is held";

    // Kept down over both frames: unlike fire, a reload follows the press and not the held state.
    input().pressVirtualButton("Reload");
    frames(2);
    EXPECT_EQ(g.recorder->reloads, 1) << "once a press";
    input().releaseVirtualButton("Reload");

    // The first frame sees the press and the second, at 0.04 s, the release, so the sights are
    // checked between the two.
    script({{0, "mouse down Right"}, {0.04, "mouse up Right"}});
    frames(1);
    EXPECT_TRUE(g.sights->activeSelf());
    EXPECT_FALSE(g.hip->activeSelf());
    frames(2);
    EXPECT_FALSE(g.sights->activeSelf());
    EXPECT_TRUE(g.hip->activeSelf());
    EXPECT_FALSE(body->AimingDownSights) << "the desktop aim leaves the controller's aim mode alone";

    input().pressVirtualButton("Inspect");
    frames(1);
    EXPECT_TRUE(g.controls->inspecting);
    EXPECT_THAT(gunJournal(),
                ElementsAre("M9.Fire", "M9.Fire", "M9.Reload", "M9.MoveMuzzle", "M9.MoveMuzzleBackToOrg"));
}

TEST_F(BasicInputExampleTest, TheGamepadReachesTheSameControls) {
    TestGun g = makeGun("M9");
    g.controls->Pc = true;
    frames(1);
    // The right trigger is back at 0 in the frame at 0.04 s, which leaves one frame of fire. The
    // left one is held to the end, so the sights stay up.
    script(
        {{0, "pad axis RightTrigger 1"}, {0, "pad axis LeftTrigger 1"}, {0.04, "pad axis RightTrigger 0"}});
    frames(3);
    EXPECT_EQ(g.recorder->fires, 1);
    EXPECT_TRUE(g.sights->activeSelf());
}

TEST_F(BasicInputExampleTest, DesktopPressesDoNothingInAMenuButLettingGoOfTheSightsStillWorks) {
    struct Case {
        const char* what;
        bool runUnderWay, paused, pc;
    };
    for (const Case c : {Case{"start menu", false, false, true}, Case{"paused", true, true, true},
                         Case{"touch build", true, false, false}}) {
        SCOPED_TRACE(c.what);
        // Each round needs a live run and desktop controls to get into the sights first; the round
        // before left other values here.
        menu->gamestarted = true;
        menu->isPaused = false;
        TestGun g = makeGun("Gun" + std::to_string(guns.size()));
        g.controls->Pc = true;
        frames(1);
        script({{0, "mouse down Right"}});
        frames(1);
        ASSERT_TRUE(g.sights->activeSelf());

        // The state changes while the right button is still down, so its release falls into the
        // menu.
        menu->gamestarted = c.runUnderWay;
        menu->isPaused = c.paused;
        g.controls->Pc = c.pc;
        gunJournal().clear();
        script({{0, "mouse down Left"}, {0, "mouse up Right"}});
        input().pressVirtualButton("Reload");
        input().pressVirtualButton("Inspect");
        frames(2);
        // In the two menu rounds the one line heard is the muzzle going back. With Pc off even the
        // release is ignored, so the journal stays empty and the sights stay up.
        const std::vector<std::string> heard =
            c.pc ? std::vector{g.object->name() + ".MoveMuzzleBackToOrg"} : std::vector<std::string>{};
        EXPECT_EQ(gunJournal(), heard);
        EXPECT_FALSE(g.controls->inspecting);
        EXPECT_EQ(g.sights->activeSelf(), !c.pc) << "the release counts in a menu";

        // The input outlives this round's gun: what is still down is let go here, or the next
        // round would begin with it held.
        script({{0, "mouse up Left"}});
        input().releaseVirtualButton("Reload");
        input().releaseVirtualButton("Inspect");
        frames(1);
        g.object->setActive(false);
    }
}

// The reload key takes the reload that fits the gun in hand, as the touch control does; a plain
// Reload never refills the rocket launcher.
TEST_F(BasicInputExampleTest, TheReloadKeyRefillsAHeavyGunFromItsHeavyReserve) {
    TestGun rpg = makeGun("RPG", &GetReferences::RPGObject, true, LauncherKind::Real);
    rpg.controls->Pc = true;
    frames(1);
    // Set after the first frame, because the gun fills its magazine when it starts.
    rpg.launcher->_ammoCount = 0;
    input().pressVirtualButton("Reload");
    frames(1);
    EXPECT_EQ(rpg.launcher->_ammoCount, 10);
    EXPECT_EQ(rpg.launcher->HeavyExtraAmmo, 0);
    EXPECT_EQ(rpg.launcher->ExtraAmmo, 60) << "the ordinary reserve is not touched";
}

// Without a launcher on the gun the controls say so once, and fire and reload do nothing.
TEST_F(BasicInputExampleTest, AGunWithoutALauncherIsReportedAndItsControlsDoNothing) {
    TestGun g = makeGun("Broken", nullptr, true, LauncherKind::None);
    g.controls->Pc = true;
    frames(1);
    EXPECT_EQ(countContaining(errors(), "'Broken': no launcher"), 1);
    // Touch fire, mouse fire and the reload button are all down for three frames with no launcher
    // to act on; the error count must stay at the 1 of the first frame.
    g.controls->FireButtonDown();
    script({{0, "mouse down Left"}});
    input().pressVirtualButton("Reload");
    frames(3);
    EXPECT_EQ(countContaining(errors(), "no launcher"), 1);
}

}  // namespace
}  // namespace gm::test
