// The key-bindings screen: a row per action showing its keys, a click that waits for the next key,
// Escape to cancel, a key taken from another action, the reset, and the rebinding the input system
// stores and plays by.

#include <gtest/gtest.h>

#include "fixtures/HostFixture.h"
#include "host/ui/Button.h"
#include "host/ui/UiSystem.h"
#include "menus/ControlNames.h"
#include "menus/KeyBindingsMenu.h"
#include "menus/MenuFixture.h"
#include "menus/ScreenSwitch.h"

namespace gm::test {
namespace {

// The interface's Submit: clicks the focused row when Return goes down.
class SubmitClicker : public Component {
    GM_COMPONENT(SubmitClicker)
public:
    KeyBindingsMenu* menu = nullptr;

protected:
    void onUpdate() override {
        if (Input::current()->getKeyDown(Key::Return)) menu->Rebind("Jump");
    }
};
GM_REGISTER(SubmitClicker, "MenuTest.SubmitClicker", Component) {}

class KeyBindingsMenuTest : public MenuFixture {
protected:
    KeyBindingsMenuTest() {
        SceneObject& screen = make("KeyBindings", pauseDisplay);
        screen.setActive(true);
        pauseDisplay->setActive(true);
        keys = &add<KeyBindingsMenu>(screen);
        rows = &make("Rows", &screen);
        notice = &add<Text>(make("Notice", &screen));
        keys->Rows = rows;
        keys->Notice = notice;
        frames(1);
    }

    std::string shown(const char* action) {
        SceneObject* row = rows->findChild(action);
        return row ? row->findChild("Key")->getComponent<Text>()->text : "(no row)";
    }
    const std::vector<InputSource>& sources(std::string_view id) {
        return *controls::sourcesOf(input().bindings(), *controls::actionNamed(id));
    }

    KeyBindingsMenu* keys = nullptr;
    SceneObject* rows = nullptr;
    Text* notice = nullptr;
};

TEST_F(KeyBindingsMenuTest, EveryActionHasARowShowingItsKeysAndItsClickWaitsForAKey) {
    ASSERT_EQ(rows->childCount(), controls::actions().size());
    const struct {
        const char* action;
        const char* label;
        const char* keys;
    } expected[] = {{"MoveForward", "Move forward", "W / Up"},
                    {"MoveLeft", "Move left", "A / Left"},
                    {"Jump", "Jump", "Space"},
                    {"Run", "Run (hold)", "Left Shift"},
                    {"Fire", "Fire", "Left Mouse"},
                    {"Aim", "Aim", "Right Mouse"},
                    {"Turn180", "Turn around", "Q"},
                    {"Pause", "Pause", "Escape"}};
    for (const auto& e : expected) {
        SCOPED_TRACE(e.action);
        ASSERT_NE(rows->findChild(e.action), nullptr);
        EXPECT_EQ(rows->findChild(e.action)->findChild("Action")->getComponent<Text>()->text, e.label);
        EXPECT_EQ(shown(e.action), e.keys);
    }
    rows->findChild("Jump")->getComponent<Button>()->click();
    EXPECT_TRUE(keys->waiting());
    EXPECT_EQ(shown("Jump"), KeyBindingsMenu::kWaitingText);
    EXPECT_EQ(shown("Fire"), "Left Mouse") << "only the clicked row waits";
}

TEST_F(KeyBindingsMenuTest, TheNextKeyBecomesTheActionsKeyTheGameThenPlaysBy) {
    keys->Rebind("Jump");
    holdKey(Key::K);
    EXPECT_FALSE(keys->waiting());
    EXPECT_EQ(shown("Jump"), "K");
    EXPECT_EQ(notice->text, "Jump: K.");
    EXPECT_FALSE(input().getButton("Jump")) << "the press that bound the key does not also jump";
    releaseKey(Key::K);

    holdKey(Key::K);
    EXPECT_TRUE(input().getButtonDown("Jump"));
    releaseKey(Key::K);
    holdKey(Key::Space);
    EXPECT_FALSE(input().getButton("Jump")) << "the old key is gone";
    releaseKey(Key::Space);
    EXPECT_EQ(sources("Jump"),
              (std::vector<InputSource>{*parseInputSource("key:K"), *parseInputSource("pad:A")}))
        << "the pad's button stays";

    // What is stored gives the same bindings after a restart.
    Bindings restarted = Bindings::defaults();
    std::string error;
    ASSERT_TRUE(restarted.apply(host().settings().getString("input.bindings"), &error)) << error;
    EXPECT_EQ(restarted.buttons.at("Jump").sources, sources("Jump"));
    EXPECT_TRUE(errors().empty()) << errors().front();
}

TEST_F(KeyBindingsMenuTest, EscapeCancelsTheWaitAndIsNeitherABindingNorABack) {
    menu->gamehasstarted();
    keys->Rebind("Reload");
    holdKey(Key::Escape);
    EXPECT_FALSE(keys->waiting());
    EXPECT_EQ(shown("Reload"), "R");
    EXPECT_EQ(sources("Reload"), Bindings::defaults().buttons.at("Reload").sources);
    EXPECT_FALSE(input().getButtonDown("Cancel")) << "the menu's back sees no press";
    releaseKey(Key::Escape);
    EXPECT_FALSE(host().settings().hasKey("input.bindings"));
}

TEST_F(KeyBindingsMenuTest, AKeyTakenFromAnotherActionMovesAndTheNoticeSaysSo) {
    const struct {
        const char* action;
        Key key;
        const char* actionShows;
        const char* other;  // another row and what it shows afterwards
        const char* otherShows;
        const char* notice;
    } cases[] = {
        {"Reload", Key::Space, "Space", "Jump", "-", "Space moved from Jump to Reload."},
        {"Jump", Key::W, "W", "MoveForward", "Up", "W moved from Move forward to Jump."},
        // The row's own second key becomes its first; it is not listed twice.
        {"MoveForward", Key::Up, "Up", "MoveBack", "S / Down", "Move forward: Up."},
        {"Pause", Key::LeftShift, "Left Shift", "Run", "-", "Left Shift moved from Run (hold) to Pause."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.action);
        keys->ResetToDefaults();
        keys->Rebind(c.action);
        pressKey(c.key);
        EXPECT_EQ(shown(c.action), c.actionShows);
        EXPECT_EQ(shown(c.other), c.otherShows);
        EXPECT_EQ(notice->text, c.notice);
    }
}

TEST_F(KeyBindingsMenuTest, ResetForgetsEveryRebinding) {
    keys->Rebind("Jump");
    pressKey(Key::K);
    keys->Rebind("Reload");
    pressKey(Key::F);  // taken from Inspect
    ASSERT_EQ(shown("Inspect"), "-");
    keys->ResetToDefaults();
    EXPECT_EQ(shown("Jump"), "Space");
    EXPECT_EQ(shown("Reload"), "R");
    EXPECT_EQ(shown("Inspect"), "F");
    EXPECT_EQ(sources("Inspect"), Bindings::defaults().buttons.at("Inspect").sources);
    EXPECT_FALSE(host().settings().hasKey("input.bindings"));
}

// Return is also Submit, which clicks the focused row: the press that clicks a row is not its key,
// and a press while a row waits is that row's key, not a new click, whichever of the two reads it
// first in the frame.
TEST_F(KeyBindingsMenuTest, SubmitsKeyIsTheAnswerOnlyWhileARowWaits) {
    for (bool clickerFirst : {false, true}) {
        SCOPED_TRACE(clickerFirst ? "the click read first" : "the screen read first");
        keys->ResetToDefaults();
        SceneObject& ui = make("Ui");
        if (clickerFirst) ui.setSiblingIndex(0);
        add<SubmitClicker>(ui).menu = keys;
        frames(1);
        pressKey(Key::Return);
        EXPECT_TRUE(keys->waiting()) << "the click's own press is not taken";
        pressKey(Key::Return);
        EXPECT_FALSE(keys->waiting());
        EXPECT_EQ(shown("Jump"), "Return");
        host().destroyImmediate(&ui);
    }
}

// The pause screen is a menu: Return and Space press the focused control and Escape its Back. While a
// row waits they are keys like any other.
TEST_F(KeyBindingsMenuTest, TheMenusKeysAreTheRowsAnswerWhileItWaits) {
    UiSystem ui(host());
    Canvas& canvas = add<Canvas>(*pauseDisplay);
    canvas.menu = true;
    SceneObject& screen = keys->object();
    SceneObject& back = make("BackButton", &screen);
    add<Image>(back);
    Button& backButton = add<Button>(back);
    backButton.cancel = true;
    EventBinding hide;
    hide.target = pauseDisplay;
    hide.type = &ScreenSwitch::staticType();
    hide.method = Name("Hide");
    hide.argument = {Value(ObjectRef(&screen))};
    backButton.onClick = {hide};
    add<ScreenSwitch>(*pauseDisplay);
    frames(1);

    keys->Rebind("Reload");
    pressKey(Key::T);
    rows->findChild("Jump")->getComponent<Button>()->click();
    EXPECT_FALSE(canvas.menu) << "the menu's keys wait with the row";
    pressKey(Key::Escape);
    EXPECT_TRUE(screen.activeSelf()) << "Escape cancels the wait, it does not leave the screen";
    EXPECT_EQ(shown("Jump"), "Space");
    EXPECT_TRUE(canvas.menu);

    rows->findChild("Jump")->getComponent<Button>()->click();
    pressKey(Key::Return);
    EXPECT_EQ(shown("Jump"), "Return");
    EXPECT_EQ(shown("Reload"), "T") << "no other control was pressed";
    EXPECT_EQ(ui.focusedControl(), rows->findChild("Jump")->getComponent<Button>())
        << "the focus is back on the row";

    pressKey(Key::Escape);
    EXPECT_FALSE(screen.activeSelf()) << "with no row waiting Escape is Back";
    EXPECT_TRUE(errors().empty()) << errors().front();
}

}  // namespace
}  // namespace gm::test
