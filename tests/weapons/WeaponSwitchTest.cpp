// The weapon switch: the one-"CurrentGun" rule after every switch, purchase and starting pistol, the
// chainsaw in place of the gun, nothing while a gun is busy, the HUD counts of the gun in hand, the
// sights and scope left with the gun put away, and the keys, wheel and bumpers that reach it.

#include <gmock/gmock.h>

#include <functional>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "WeaponControlsFixture.h"
#include "core/Messages.h"
#include "host/ui/Image.h"
#include "host/ui/Text.h"
#include "weapons/ChainSaw.h"
#include "weapons/HeldGunControls.h"
#include "weapons/HoldGun.h"
#include "weapons/WeaponSwitch.h"
#include "weapons/ZoomOnClick.h"

namespace gm::test {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// Gives the camera object a WeaponSwitch, eight guns with real launchers and a chainsaw. The guns
// share two HUD texts, so what the texts show depends on which gun wrote or hid them last. Most
// tests act on the switch and then ask held() both for the result and for a check of the rule
// behind it.
class WeaponSwitchTest : public WeaponControlsFixture {
protected:
    // The guns and the saw exist and are in the registry before the WeaponSwitch is added, and its
    // references are set before the first frame runs.
    WeaponSwitchTest() {
        ammoText = &makeWith<Text>("AmmoText", hud);
        heavyText = &makeWith<Text>("HeavyAmmoText", hud);
        const std::pair<const char*, Slot> kGuns[] = {
            {"M9", &GetReferences::M9Object},         {"SR9", &GetReferences::SR9Object},
            {"Deagle", &GetReferences::DeagleObject}, {"FlareGun", &GetReferences::FlareGunObject},
            {"M4", &GetReferences::M4Object},         {"SMG", &GetReferences::SMGObject},
            {"Sniper", &GetReferences::SniperObject}, {"RPG", &GetReferences::RPGObject},
        };
        for (const auto& [name, slot] : kGuns) {
            // The name is compared as text, since == on two char pointers would compare addresses.
            // The M9 alone starts tagged and shown, so CurrentGun below has to name the same gun.
            const TestGun g = makeGun(name, slot, std::string(name) == "M9", LauncherKind::Real);
            g.launcher->ammotext = ammoText;
            g.launcher->heavyammotext = heavyText;
            byName[name] = g;
        }
        // The saw hangs under the camera beside the guns, which is why held() has to step over it
        // when it counts them.
        saw = &make("ChainSaw", view, /*active=*/false);
        chainsaw = &add<ChainSaw>(*saw);
        aim = &make("AimButton", hud);
        scopeButton = &make("ScopeButton", hud);
        registry->ChainSawObject = saw;
        registry->Fill();
        weapons = &add<WeaponSwitch>(*view);
        weapons->CurrentGun = byName["M9"].object;
        weapons->MeleeWeapon = saw;
        weapons->AimButton = aim;
        weapons->AimButton1 = scopeButton;
        // One frame lets the components start and the M9 write its count to the HUD, the state
        // from which the tests begin.
        frames(1);
    }

    // An unknown name throws here; operator[] would quietly add a record full of null pointers.
    SceneObject* gun(const std::string& name) { return byName.at(name).object; }

    // What the hands hold: the one gun tagged "CurrentGun" (its name, or a list of them all when
    // there are several) and whether the chainsaw is out, after checking the rule that goes with
    // it: that gun is WeaponSwitch.CurrentGun, it is shown unless the chainsaw is out, no other gun
    // is shown, and the aim controls are shown exactly when the gun is.
    std::string held() {
        // Names are joined with "+", so two tagged guns would read "M4+SMG" and fail the
        // comparison with a readable text. With the saw out the result is, for example, "M4 (saw
        // out)": the gun keeps its tag while it is hidden.
        std::string tagged;
        int shownGuns = 0, currentGuns = 0;
        for (SceneObject* child : view->children()) {
            if (child == saw) continue;
            if (child->compareTag(tag::CurrentGun)) {
                ++currentGuns;
                tagged += (tagged.empty() ? "" : "+") + child->name();
                EXPECT_EQ(weapons->CurrentGun.get(), child);
                EXPECT_EQ(child->activeSelf(), !saw->activeSelf()) << child->name();
            } else {
                EXPECT_TRUE(child->compareTag(tag::Gun)) << child->name();
            }
            // A bool adds 0 or 1, so this counts the guns shown whatever their tag, and a gun
            // tagged "Gun" but left visible is caught by the total below.
            shownGuns += child->activeSelf();
        }
        EXPECT_EQ(currentGuns, 1) << tagged;
        EXPECT_EQ(shownGuns, saw->activeSelf() ? 0 : 1) << tagged;
        EXPECT_EQ(aim->activeSelf(), !saw->activeSelf());
        EXPECT_EQ(scopeButton->activeSelf(), !saw->activeSelf());
        return saw->activeSelf() ? tagged + " (saw out)" : tagged;
    }

    // Everything a switch may change.
    auto everything() {
        // The saw is among these children, so its shown state is compared along with the guns'
        // names, tags and states. The result is a tuple, so two snapshots can be compared with ==.
        std::vector<std::tuple<std::string, std::string, bool>> out;
        for (SceneObject* child : view->children())
            out.emplace_back(child->name(), child->tag(), child->activeSelf());
        return std::tuple(out, weapons->weaponswitched, weapons->CurrentGun.get(), aim->activeSelf());
    }

    Text* ammoText = nullptr;
    Text* heavyText = nullptr;
    std::map<std::string, TestGun> byName;
    SceneObject* saw = nullptr;
    ChainSaw* chainsaw = nullptr;
    SceneObject* aim = nullptr;
    SceneObject* scopeButton = nullptr;
    WeaponSwitch* weapons = nullptr;
};

TEST_F(WeaponSwitchTest, ExactlyOneGunIsTaggedCurrentGunAndShownAfterEveryOperation) {
    // holds is the text expected from held(). weaponswitched is listed apart because it can differ
    // from what is in view: after a purchase made with the saw out it stays true while the gun is
    // shown.
    struct Step {
        const char* what;
        std::function<void()> run;
        const char* holds;
        bool weaponswitched;
    };
    // Returns a step to run later, not the purchase itself. The name is captured as a pointer,
    // which is fine for the string literals used here.
    auto purchase = [this](const char* name) { return [this, name] { EXPECT_TRUE(holdGun(*gun(name))); }; };
    // The steps form one sequence, each starting from the state the one before it left, so
    // inserting or moving a row changes what the later rows should expect.
    const Step steps[] = {
        {"start", [] {}, "M9", false},
        {"SwitchWeapon", [this] { weapons->SwitchWeapon(); }, "M9 (saw out)", true},
        {"SwitchWeapon", [this] { weapons->SwitchWeapon(); }, "M9", false},
        {"a station's M4", purchase("M4"), "M4", false},
        {"the same M4 again", purchase("M4"), "M4", false},
        {"SelectWeapon 2", [this] { weapons->SelectWeapon(2); }, "M4 (saw out)", true},
        {"SelectWeapon 2 again", [this] { weapons->SelectWeapon(2); }, "M4 (saw out)", true},
        // A purchase with the saw out shows the gun and leaves the state at the saw...
        {"the box's SMG", purchase("SMG"), "SMG", true},
        // ...so the next switch only sets it back, and the one after brings the saw out.
        {"SwitchWeapon", [this] { weapons->SwitchWeapon(); }, "SMG", false},
        {"SwitchWeapon", [this] { weapons->SwitchWeapon(); }, "SMG (saw out)", true},
        // A starting pistol chosen with the saw out comes out with the next switch to the gun.
        {"SwitchToDeagle", [this] { weapons->SwitchToDeagle(); }, "Deagle (saw out)", true},
        {"SelectWeapon 1", [this] { weapons->SelectWeapon(1); }, "Deagle", false},
        {"SelectWeapon 1 again", [this] { weapons->SelectWeapon(1); }, "Deagle", false},
        {"SwitchToSR9", [this] { weapons->SwitchToSR9(); }, "SR9", false},
        {"SwitchToFlareGun", [this] { weapons->SwitchToFlareGun(); }, "FlareGun", false},
        {"SwitchToM9", [this] { weapons->SwitchToM9(); }, "M9", false},
        {"an empty slot", [this] { weapons->SelectWeapon(5); }, "M9", false},
        {"IfMeleeSwitchToGun with the gun out", [this] { host().send(view, msg::IfMeleeSwitchToGun); }, "M9",
         false},
    };
    // A frame passes after each step, so the rule is checked on a state that has also been through
    // an update and not just on what the call itself left.
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        s.run();
        frames(1);
        EXPECT_EQ(held(), s.holds);
        EXPECT_EQ(weapons->weaponswitched, s.weaponswitched);
    }
    EXPECT_THAT(errors(), IsEmpty());
}

TEST_F(WeaponSwitchTest, AStartingPistolPutsTheOldGunAwayInsteadOfLeavingTwoInHand) {
    // Moves the hand off the M9 first, so that there is a purchased gun to put away when the
    // pistol is chosen.
    ASSERT_TRUE(holdGun(*gun("M4")));
    weapons->SwitchToSR9();
    EXPECT_FALSE(gun("M4")->activeSelf()) << "the description retags only: both guns stayed shown";
    EXPECT_EQ(gun("M4")->tag(), tag::Gun);
    EXPECT_TRUE(gun("SR9")->activeSelf());
    EXPECT_EQ(held(), "SR9");
}

TEST_F(WeaponSwitchTest, NoSwitchTakesPlaceWhileAGunIsBusy) {
    // The lambdas capture nothing and take the switch as an argument, so the table can be reused
    // unchanged for both passes below.
    const std::pair<const char*, std::function<void(WeaponSwitch&)>> kSwitches[] = {
        {"SwitchWeapon", [](WeaponSwitch& w) { w.SwitchWeapon(); }},
        {"SelectWeapon 1", [](WeaponSwitch& w) { w.SelectWeapon(1); }},
        {"SelectWeapon 2", [](WeaponSwitch& w) { w.SelectWeapon(2); }},
        {"SwitchToM9", [](WeaponSwitch& w) { w.SwitchToM9(); }},
        {"SwitchToSR9", [](WeaponSwitch& w) { w.SwitchToSR9(); }},
        {"SwitchToDeagle", [](WeaponSwitch& w) { w.SwitchToDeagle(); }},
        {"SwitchToFlareGun", [](WeaponSwitch& w) { w.SwitchToFlareGun(); }},
    };
    // The second pass relies on the first having put the M9 back in hand, because SwitchWeapon is
    // a toggle and would otherwise put the saw away instead of bringing it out.
    for (bool sawOut : {false, true}) {
        SCOPED_TRACE(sawOut ? "the saw out" : "the gun out");
        if (sawOut) weapons->SwitchWeapon();
        // A real shot: the gun is busy until its fire animation ends, 0.375 s later.
        byName["M9"].launcher->Fire();
        if (sawOut) BasicLauncher::reloading = true;  // a shot cannot be fired with the saw out
        ASSERT_TRUE(BasicLauncher::reloading);
        for (const auto& [name, run] : kSwitches) {
            SCOPED_TRACE(name);
            // Taken afresh before each call, so a switch that does go through fails under its own
            // name and does not make the calls after it fail as well.
            const auto before = everything();
            run(*weapons);
            EXPECT_EQ(everything(), before);
        }
        // Longer than the 0.375 s a shot keeps the gun busy. The flag is then cleared by hand
        // because in the second pass it was set by hand, with no shot to end it.
        step(0.4);
        BasicLauncher::reloading = false;
        weapons->SwitchWeapon();
        EXPECT_EQ(held(), sawOut ? "M9" : "M9 (saw out)") << "once the gun is free, the switch goes through";
        // The switch just checked left the saw out in the first pass; this undoes it for the
        // second.
        if (!sawOut) weapons->SwitchWeapon();
    }
}

TEST_F(WeaponSwitchTest, TheHudShowsTheCountsOfTheGunInHandAndNoneWithTheSawOut) {
    // Set before these guns are first shown, so their counts start from these sizes and not from
    // the 1000 that makeGun gave them.
    byName["M4"].launcher->_magazineSize = 30;
    byName["M4"].launcher->ExtraAmmo = 90;
    byName["RPG"].launcher->_magazineSize = 1;
    byName["RPG"].launcher->HeavyExtraAmmo = 7;
    // Reads the two texts as "light / heavy" with "-" for a hidden one. Rounds in the gun come
    // before the bar and spare rounds after it: a loaded RPG with seven spare reads "- / 1|7".
    auto hud = [&] {
        return std::string(ammoText->object().activeSelf() ? ammoText->text : "-") + " / " +
               (heavyText->object().activeSelf() ? heavyText->text : std::string("-"));
    };
    EXPECT_EQ(hud(), "1000|60 / -") << "the M9 at the start: the heavy count is not its own";

    ASSERT_TRUE(holdGun(*gun("M4")));
    EXPECT_EQ(hud(), "- / -") << "a gun shown for the first time counts from its first frame";
    frames(1);
    EXPECT_EQ(hud(), "30|90 / -");

    ASSERT_TRUE(holdGun(*gun("RPG")));
    frames(1);
    EXPECT_EQ(hud(), "- / 1|7");

    // No frame runs between these switches and their checks, so hiding and showing the counts has
    // to happen within the call itself.
    weapons->SwitchWeapon();
    EXPECT_EQ(hud(), "- / -") << "the chainsaw has no rounds";
    weapons->SwitchWeapon();
    EXPECT_EQ(hud(), "- / 1|7");

    // Changed while the M9 is put away, so the text can read 12 only if showing the gun writes its
    // present count.
    byName["M9"].launcher->_ammoCount = 12;
    weapons->SwitchToM9();
    EXPECT_EQ(hud(), "12|60 / -") << "a gun shown again shows its own counts at once";
}

TEST_F(WeaponSwitchTest, AGunPutAwayLeavesItsSightsAndTheScopeBehind) {
    SceneObject* overlay = &make("SniperScope", hud, /*active=*/false);
    SceneObject* gui = &make("Gui", hud);
    Image* stick = &add<Image>(make("MoveStick", hud));
    ZoomOnClick& zoom = add<ZoomOnClick>(*view);
    zoom.SniperScope = overlay;
    zoom.Sniper = byName["Sniper"].hip;
    zoom.Gui = gui;
    zoom.Joystick = &stick->object();
    // The first level equals the camera's own view of 65, so a full zoom out ends at the value the
    // test began with.
    zoom.ZoomLevels = {65, 40, 20};
    registry->SniperScopeObject = overlay;
    registry->Fill();
    camera->fieldOfView = 65;

    // The three ways a rifle can leave the hand. Each is run from the same start, with the sights
    // up and the scope zoomed all the way in.
    struct Case {
        const char* what;
        std::function<void()> away;
    };
    const Case cases[] = {
        {"to the chainsaw", [this] { weapons->SwitchWeapon(); }},
        {"a purchase", [this] { EXPECT_TRUE(holdGun(*gun("M4"))); }},
        {"a starting pistol", [this] { weapons->SwitchToM9(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(holdGun(*gun("Sniper")));
        weapons->SwitchWeapon();  // cases start with the gun out; weaponswitched is clear
        weapons->SwitchWeapon();
        frames(1);
        const TestGun& sniper = byName["Sniper"];
        // Both kinds of aiming are on at once, the gun's own sights and the scope, so that putting
        // the gun away has both to undo.
        sniper.controls->LookDownGunSights();
        zoom.SetZoomButtonDown();
        // The view goes 65, 40, 20 at one level a frame, so two frames reach the end and the third
        // shows that it stays there. The asserts that follow make sure there is something to
        // leave.
        frames(3);
        ASSERT_EQ(camera->fieldOfView, 20);
        ASSERT_TRUE(body->AimingDownSights);

        c.away();
        // The way back, 20 to 40 to 65, takes two frames as well, again with one to spare.
        frames(3);
        EXPECT_FALSE(overlay->activeSelf());
        EXPECT_TRUE(gui->activeSelf());
        EXPECT_TRUE(stick->enabled());
        EXPECT_TRUE(sniper.hip->activeSelf()) << "the rifle's hip view, for when it is held again";
        EXPECT_FALSE(sniper.sights->activeSelf());
        EXPECT_FALSE(body->AimingDownSights);
        EXPECT_EQ(camera->fieldOfView, 65) << "zoomed back out";
        // After the first case the saw is out and weaponswitched is set. Switching back here lets
        // the next purchase of the rifle begin with the gun in hand.
        if (weapons->meleeOut()) weapons->SwitchWeapon();
    }
}

TEST_F(WeaponSwitchTest, HoldingAnythingButOneOfTheControllersGunsChangesNothing) {
    // Hangs under the HUD, so it is no child of the controller. The controller itself is tried
    // next, since it is not one of its own guns either.
    SceneObject& stranger = make("Stranger", hud);
    const auto before = everything();
    EXPECT_FALSE(holdGun(stranger));
    EXPECT_FALSE(holdGun(*view));
    EXPECT_EQ(everything(), before);
    EXPECT_THAT(errors(), ElementsAre(HasSubstr("'HUD/Stranger' is not one of its guns"),
                                      HasSubstr("'Player/PlayerController' is not one of its guns")));

    // Empties the log so that the list checked at the end holds nothing but the errors of the
    // second half. There the M4 is a proper gun, but its parent no longer has a switch to hold it
    // with.
    clearLog();
    host().destroyImmediate(weapons);
    EXPECT_FALSE(holdGun(*gun("M4")));
    EXPECT_FALSE(gun("M4")->activeSelf());
    EXPECT_THAT(errors(), ElementsAre(HasSubstr("carries no WeaponSwitch")));
}

TEST_F(WeaponSwitchTest, NumberKeysPickASlotAndTheWheelAndBumpersSwitch) {
    weapons->Pc = true;
    // The rows run in order, and holds is the state after the row, starting from what the row
    // above left. A wheel turn or a bumper toggles whatever its direction or side, while 1 and 2
    // name a slot and change nothing when it is already out.
    struct Press {
        const char* down;
        const char* up;
        const char* holds;
    };
    const Press presses[] = {
        {"key down 2", "key up 2", "M9 (saw out)"},
        {"key down 2", "key up 2", "M9 (saw out)"},  // already out
        {"key down 1", "key up 1", "M9"},
        {"key down 1", "key up 1", "M9"},
        {"key down 3", "key up 3", "M9"},  // no third slot
        {"key down 9", "key up 9", "M9"},
        {"mouse wheel 0 1", "mouse wheel 0 0", "M9 (saw out)"},
        {"mouse wheel 0 -1", "mouse wheel 0 0", "M9"},
        {"mouse wheel 0 3", "mouse wheel 0 0", "M9 (saw out)"},  // one switch a frame, however far
        {"pad down RightShoulder", "pad up RightShoulder", "M9"},
        {"pad down LeftShoulder", "pad up LeftShoulder", "M9 (saw out)"},
    };
    for (const Press& p : presses) {
        SCOPED_TRACE(p.down);
        // The release comes at 0.05 s and the step runs to 0.1 s, so the next row starts with the
        // key, wheel or bumper back at rest.
        script({{0, p.down}, {0.05, p.up}});
        step(0.1);
        EXPECT_EQ(held(), p.holds);
    }

    menu->gamestarted = false;  // behind the start menu (and the pause screen) nothing switches
    script({{0, "key down 1"}, {0.05, "key up 1"}, {0.1, "mouse wheel 0 1"}, {0.15, "mouse wheel 0 0"}});
    step(0.2);
    EXPECT_EQ(held(), "M9 (saw out)");
    EXPECT_THAT(errors(), IsEmpty());
}

// The same on-screen control is pressed in both states, and both receivers are checked each time:
// the one in hand must react and the other must stay still.
TEST_F(WeaponSwitchTest, WithTheSawOutTheTouchFireControlRunsTheSaw) {
    HeldGunControls& buttons = add<HeldGunControls>(*view);
    weapons->SwitchWeapon();
    buttons.FireButtonDown();
    EXPECT_TRUE(chainsaw->active);
    EXPECT_FALSE(byName["M9"].controls->firebuttondown) << "the gun put away does not fire";
    // Released before the switch, so the saw is at rest when the gun comes out and a saw found
    // running later could come only from the second press.
    buttons.FireButtonUp();
    EXPECT_FALSE(chainsaw->active);

    weapons->SwitchWeapon();
    buttons.FireButtonDown();
    EXPECT_FALSE(chainsaw->active) << "with the gun out the control fires the gun";
    EXPECT_TRUE(byName["M9"].controls->firebuttondown);
    buttons.FireButtonUp();
}

}  // namespace
}  // namespace gm::test
