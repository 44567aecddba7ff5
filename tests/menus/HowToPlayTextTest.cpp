// How to Play names the controls of the device in use: the keys actually bound, the gamepad's
// buttons or the on-screen controls, and changes with the device while the screen shows.

#include <gtest/gtest.h>

#include "fixtures/HostFixture.h"
#include "menus/ControlNames.h"
#include "menus/HowToPlayText.h"
#include "menus/MenuFixture.h"

namespace gm::test {
namespace {

using HowToPlayTextTest = MenuFixture;

// Checks the How to Play text at two levels. The first test calls the static textFor with a device
// and a set of bindings and looks for phrases that must or must not appear. The second puts the
// component beside a Text and sends real input events, expecting the label to equal what textFor
// gives for the device last used and the input system's current bindings.
TEST_F(HowToPlayTextTest, TheTextNamesTheControlsOfTheDeviceInUse) {
    Bindings rebound = Bindings::defaults();
    // The same rebound set serves a keyboard case and the gamepad case: the keyboard text must
    // change to T and I, while the gamepad text must still say X for Reload and never T.
    controls::bindKey(rebound, *controls::actionNamed("Reload"), Key::T);
    controls::bindKey(rebound, *controls::actionNamed("MoveForward"), Key::I);
    Bindings noPadTurn = Bindings::defaults();
    // Replacing the whole list leaves Turn180 with a key but no pad button. The gamepad text then
    // has nothing to name and must leave out the "Turn around" entry altogether.
    noPadTurn.buttons["Turn180"].sources = {*parseInputSource("key:Q")};
    const struct {
        const char* name;
        InputDevice device;
        const Bindings& bindings;
        std::vector<const char*> has;
        std::vector<const char*> hasNot;
    } cases[] = {
        {"keyboard",
         InputDevice::KeyboardMouse,
         Bindings::defaults(),
         {"Move: W A S D", "Look: mouse", "Run: hold Left Shift", "Fire: Left Mouse", "Aim: Right Mouse",
          "Reload: R", "Inspect gun: F", "Turn around: Q", "Night vision: N", "Pause: Escape"},
         {"Trigger", "stick on the left"}},
        {"keyboard after rebinding",
         InputDevice::KeyboardMouse,
         rebound,
         {"Move: I A S D", "Reload: T"},
         {"Reload: R"}},
        {"gamepad",
         InputDevice::Gamepad,
         rebound,
         {"Move: Left Stick", "Look: Right Stick", "Run (hold): Left Stick Click", "Jump: A",
          "Fire: Right Trigger", "Aim: Left Trigger", "Reload: X", "Turn around: B", "Night vision: Y",
          "Pause: Start"},
         {"Mouse", "Reload: T"}},
        {"gamepad without a button to turn", InputDevice::Gamepad, noPadTurn, {"Reload: X"}, {"Turn around"}},
        {"touch",
         InputDevice::Touch,
         Bindings::defaults(),
         {"Move: the stick on the left", "drag on the right half of the screen", "II button"},
         {"Mouse", "Trigger", "Space"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string text = HowToPlayText::textFor(c.device, c.bindings);
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test: the text must open with this sentence on every device.
        EXPECT_EQ(text.rfind("Zombies come in waves.", 0), 0u) << text;
        EXPECT_NE(text.find("armour booth"), std::string::npos) << text;
        for (const char* s : c.has) EXPECT_NE(text.find(s), std::string::npos) << s << "\n" << text;
        for (const char* s : c.hasNot) EXPECT_EQ(text.find(s), std::string::npos) << s << "\n" << text;
    }
}

// The expected text is computed by textFor rather than written out, so this test covers only the
// switching. The label must be right after the first frame, then again once the pad or touch event
// has been handled and a frame has run.
TEST_F(HowToPlayTextTest, TheBodyFollowsTheDeviceWhileTheScreenShows) {
    SceneObject& body = make("Body");
    Text& text = add<Text>(body);
    add<HowToPlayText>(body);
    frames(1);
    EXPECT_EQ(text.text, HowToPlayText::textFor(InputDevice::KeyboardMouse, input().bindings()));
    pressPad(PadButton::A);
    EXPECT_EQ(text.text, HowToPlayText::textFor(InputDevice::Gamepad, input().bindings()));
    touchScreen();
    EXPECT_EQ(text.text, HowToPlayText::textFor(InputDevice::Touch, input().bindings()));
}

}  // namespace
}  // namespace gm::test
