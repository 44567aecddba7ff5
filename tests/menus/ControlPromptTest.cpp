// A shop's buy label says how to press it without a pointer: the key or pad button bound to "Use" on
// the device in use, nothing for a touch player, and the player's own key after rebinding.

#include <gtest/gtest.h>

#include "menus/ControlPrompt.h"
#include "menus/MenuFixture.h"

namespace gm::test {
namespace {

using ControlPromptTest = MenuFixture;

TEST_F(ControlPromptTest, TheLabelNamesTheUseInputOfTheDeviceInUse) {
    SceneObject& label = make("Label");
    Text& text = add<Text>(label);
    ControlPrompt& prompt = add<ControlPrompt>(label);
    prompt.text = "Buy Ammo";
    frames(1);
    EXPECT_EQ(text.text, "Buy Ammo [E]");
    pressPad(PadButton::A);
    EXPECT_EQ(text.text, "Buy Ammo [D-pad Up]");
    touchScreen();
    EXPECT_EQ(text.text, "Buy Ammo") << "a finger taps the control itself";

    pressKey(Key::F);  // back on the keyboard, with "Use" moved to G
    std::string error;
    ASSERT_TRUE(input().setBindings(R"({"buttons": {"Use": ["key:G", "pad:DPadUp"]}})", &error)) << error;
    frames(1);
    EXPECT_EQ(text.text, "Buy Ammo [G]");

    prompt.button = "Unbound";
    frames(1);
    EXPECT_EQ(text.text, "Buy Ammo") << "nothing to name";
}

}  // namespace
}  // namespace gm::test
