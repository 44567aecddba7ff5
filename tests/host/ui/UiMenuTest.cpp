// Menus without a pointer: keyboard and gamepad focus on menu canvases, Submit and Cancel, and the
// presses the interface claims from the game.

#include <SDL.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>

#include "UiFixture.h"
#include "host/ui/Button.h"
#include "host/ui/Image.h"
#include "host/ui/InputField.h"
#include "host/ui/Slider.h"

namespace gm::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Counts jumps as the first-person controller reads them, in its fixed steps and in its frames.
class JumpCounter : public Component {
    GM_COMPONENT(JumpCounter)
public:
    int fixedJumps = 0, frameJumps = 0;
    void onFixedUpdate() override { fixedJumps += Input::current()->getButtonDownForFixedStep("Jump"); }
    void onUpdate() override { frameJumps += Input::current()->getButtonDown("Jump"); }
};
GM_REGISTER(JumpCounter, "UiTest.JumpCounter", Component) {}

// One half of an on/off pair: Swap hides this half and shows the other.
class TogglePair : public Component {
    GM_COMPONENT(TogglePair)
public:
    ObjectRef other;
    void swap() {
        if (other) other->setActive(true);
        object().setActive(false);
    }
};
GM_REGISTER(TogglePair, "UiTest.TogglePair", Component) {
    t.method<&TogglePair::swap>("Swap");
}

class UiMenu : public UiFixture {
protected:
    UiMenu() { canvas_->menu = true; }

    // A 150 x 60 button centred at `centre` (screen pixels) whose click notes its name.
    Button& button(const std::string& name, glm::vec2 centre, SceneObject* parent = nullptr) {
        SceneObject& o = widgetObject(name, {0, 0}, {0, 0}, {150, 60}, centre, parent);
        add<Image>(o).colour = {0.17f, 0.23f, 0.32f, 1};
        Button& b = add<Button>(o);
        b.onClick = {bind("Note", {Value(name)})};
        return b;
    }
    // Presses a source ("key Down", "pad DPadUp"), holds it for `held` seconds and lets it go.
    void tap(const std::string& source, double held = 0.04) {
        const std::size_t space = source.find(' ');
        const std::string kind = source.substr(0, space), name = source.substr(space + 1);
        play("0 " + kind + " down " + name + "\n" + std::to_string(held) + " " + kind + " up " + name,
             held + 0.04);
    }
    std::string focused() const {
        const Widget* w = ui_->focusedControl();
        return w ? w->object().name() : "none";
    }
};

TEST_F(UiMenu, ArrowsPadAndStickMoveTheFocusToTheNearestControlThatWay) {
    // A 2 x 2 grid, TopLeft first in scene order.
    button("TopLeft", {300, 350});
    button("TopRight", {500, 350});
    button("BottomLeft", {300, 250});
    button("BottomRight", {500, 250});
    frames(1);
    EXPECT_EQ(focused(), "TopLeft");
    EXPECT_FALSE(ui().focusHighlighted()) << "no outline before a key is pressed";

    struct Move {
        const char* press;
        const char* focus;
    };
    const Move walk[] = {
        {"key Down", "TopLeft"},  // the first press only shows where the focus is
        {"key Right", "TopRight"},       {"key Right", "TopRight"},  // nothing further that way
        {"pad DPadDown", "BottomRight"}, {"pad DPadDown", "BottomRight"}, {"key Left", "BottomLeft"},
        {"pad DPadLeft", "BottomLeft"},  {"pad DPadUp", "TopLeft"},       {"key Up", "TopLeft"},
        {"stick 0.9", "TopRight"},  // left stick to the right and back
    };
    for (const Move& m : walk) {
        SCOPED_TRACE(m.press);
        if (std::string(m.press) == "stick 0.9") {
            play("0 pad axis LeftX 0.9\n0.06 pad axis LeftX 0", 0.1);
        } else {
            tap(m.press);
        }
        EXPECT_EQ(focused(), m.focus);
        EXPECT_TRUE(ui().focusHighlighted());
    }
    EXPECT_THAT(calls(), IsEmpty()) << "moving clicks nothing";

    // Hidden and greyed-out controls are passed over; a hidden focused one hands the focus on.
    host().find("TopRight")->setActive(false);
    frames(1);
    EXPECT_EQ(focused(), "TopLeft") << "the focused control went: the first one takes over";
    host().find("BottomRight")->getComponent<Button>()->interactable = false;
    tap("key Right");
    EXPECT_EQ(focused(), "TopLeft");
    tap("key Down");
    EXPECT_EQ(focused(), "BottomLeft");

    // A pointer press hides the outline and takes the focus to what it pressed.
    host().find("BottomRight")->getComponent<Button>()->interactable = true;
    play("0 mouse move 500 250\n0.02 mouse down Left\n0.04 mouse up Left", 0.08);
    EXPECT_EQ(focused(), "BottomRight");
    EXPECT_FALSE(ui().focusHighlighted());
    EXPECT_TRUE(errors().empty());
}

TEST_F(UiMenu, WhereTheFocusStartsAndWhereItGoesWhenItsControlIsSwapped) {
    button("Resume", {400, 400});
    Button& on = button("VibrationOn", {400, 300});
    Button& off = button("VibrationOff", {400, 300});
    off.object().setActive(false);
    add<TogglePair>(on.object()).other = &off.object();
    on.onClick.push_back({ObjectRef(&on.object()), &TogglePair::staticType(), Name("Swap"), {}, 0});
    on.defaultFocus = true;
    frames(1);
    EXPECT_EQ(focused(), "VibrationOn") << "defaultFocus wins over the first in scene order";

    tap("key Return");
    EXPECT_THAT(calls(), ElementsAre("VibrationOn"));
    EXPECT_EQ(focused(), "VibrationOff") << "the control in its place takes the focus, not the first";

    // A screen that hides leaves no focus; shown again, it starts from its default, outlined at once
    // for a player on the keys (Escape or Start opened it) and not for one on the pointer.
    const auto showAgain = [&] {
        canvas_->setEnabled(false);
        frames(1);
        EXPECT_EQ(focused(), "none");
        off.object().setActive(false);
        on.object().setActive(true);
        canvas_->setEnabled(true);
        frames(1);
        EXPECT_EQ(focused(), "VibrationOn");
    };
    showAgain();
    EXPECT_TRUE(ui().focusHighlighted()) << "the last press was Return";
    play("0 mouse move 10 10\n0.02 mouse down Left\n0.04 mouse up Left", 0.08);
    showAgain();
    EXPECT_FALSE(ui().focusHighlighted()) << "the last press was the mouse's";
}

TEST_F(UiMenu, SubmitClicksTheFocusedButtonOnceAndTheGameDoesNotSeeIt) {
    JumpCounter& jumps = makeWith<JumpCounter>("Player");
    button("Resume", {400, 350});
    button("Quit", {400, 250});
    frames(1);
    for (const char* press : {"key Return", "key Space", "pad A"}) {
        SCOPED_TRACE(press);
        calls().clear();
        tap(press, 0.1);  // held over frames
        EXPECT_THAT(calls(), ElementsAre("Resume"));
    }
    EXPECT_EQ(jumps.fixedJumps, 0);
    EXPECT_EQ(jumps.frameJumps, 0);

    // With nothing to focus (no menu canvas), Space is the game's again.
    canvas_->menu = false;
    calls().clear();
    tap("key Space");
    EXPECT_EQ(ui().focusedControl(), nullptr);
    EXPECT_THAT(calls(), IsEmpty());
    EXPECT_EQ(jumps.fixedJumps, 1);
    EXPECT_EQ(jumps.frameJumps, 1);
}

TEST_F(UiMenu, CancelClicksTheBackButtonOfTheTopmostMenuOnly) {
    // The pause menu's main panel below, a sub-screen canvas above it, each with its back button.
    button("Resume", {400, 450}).cancel = true;
    SceneObject& sub = make("HowToPlay");
    Canvas& subCanvas = add<Canvas>(sub);
    subCanvas.referenceResolution = {800, 600};
    subCanvas.sortOrder = 10;
    subCanvas.menu = true;
    button("Next", {400, 150}, &sub);
    button("Back", {600, 150}, &sub).cancel = true;
    frames(1);

    // Escape is also "Pause": the press that closes the sub-screen must not reach the pause menu.
    int pauses = 0;
    for (int i = 0; i < 3; ++i) {
        play("0 key down Escape", 0.02);
        pauses += input_->getButtonDown("Pause");
        play("0 key up Escape", 0.04);
        pauses += input_->getButtonDown("Pause") + input_->getButtonUp("Pause");
    }
    EXPECT_THAT(calls(), ElementsAre("Back", "Back", "Back"));
    tap("pad B");
    EXPECT_THAT(calls(), ElementsAre("Back", "Back", "Back", "Back"));

    subCanvas.setEnabled(false);
    calls().clear();
    tap("key Escape");
    EXPECT_THAT(calls(), ElementsAre("Resume"));
    EXPECT_EQ(pauses, 0);

    // No back button on the topmost menu: nothing is clicked, and Escape pauses.
    host().find("Resume")->getComponent<Button>()->cancel = false;
    calls().clear();
    play("0 key down Escape", 0.02);
    EXPECT_TRUE(input_->getButtonDown("Pause"));
    EXPECT_THAT(calls(), IsEmpty());
}

TEST_F(UiMenu, LeftAndRightStepAFocusedSlider) {
    struct Case {
        float minValue, maxValue;
        bool wholeNumbers;
        float start;
        const char* press;
        float after;
    };
    const Case cases[] = {
        {0, 1, false, 0.5f, "key Right", 0.55f},  // 5% of the range
        {0, 200, false, 100, "pad DPadLeft", 90},
        {1, 10, true, 4, "key Right", 5},  // whole numbers: one
        {0, 1, false, 1, "key Right", 1},  // held at its end
    };
    SceneObject& o = widgetObject("Volume", {0, 0}, {0, 0}, {300, 30}, {400, 300});
    Slider& slider = add<Slider>(o);
    slider.onValueChanged = {bind("Value")};
    frames(1);
    tap("key Down");  // shows the focus
    ASSERT_EQ(focused(), "Volume");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.press);
        slider.minValue = c.minValue;
        slider.maxValue = c.maxValue;
        slider.wholeNumbers = c.wholeNumbers;
        slider.value = c.start;
        tap(c.press);
        EXPECT_NEAR(slider.value, c.after, 1e-4);
    }
    // Up and down still move the focus off it.
    button("Back", {400, 200});
    tap("key Down");
    EXPECT_EQ(focused(), "Back");
}

TEST_F(UiMenu, KeysTypedIntoAFieldAreTheFieldsAlone) {
    JumpCounter& jumps = makeWith<JumpCounter>("Player");
    button("Play", {400, 200});
    SceneObject& o = widgetObject("Name", {0, 0}, {0, 0}, {200, 40}, {400, 400});
    InputField& field = add<InputField>(o);
    field.onEndEdit = {bind("Note", {Value("done")})};
    play("0 mouse move 400 400\n0.02 mouse down Left\n0.04 mouse up Left", 0.08);
    ASSERT_TRUE(field.focused());

    tap("key Space");
    tap("key Down");
    // Typed text as SDL sends it; Return ends the edit.
    SDL_Event typed{};
    typed.type = SDL_TEXTINPUT;
    std::snprintf(typed.text.text, sizeof typed.text.text, "%s", "Zoë");
    input_->handle(typed);
    frames(1);
    EXPECT_EQ(field.text, "Zoë");
    tap("key Return");
    EXPECT_FALSE(field.focused());
    EXPECT_THAT(calls(), ElementsAre("done")) << "the Return that ended the edit pressed no button";
    EXPECT_EQ(focused(), "Play");
    EXPECT_EQ(jumps.frameJumps + jumps.fixedJumps, 0);

    tap("key Return");
    EXPECT_THAT(calls(), ElementsAre("done", "Play"));
}

// A shop's buy control on a play canvas (no menu): the "Use" button (E, pad d-pad up) presses the
// topmost shown one; not while a menu is open, not when hidden or not interactable.
TEST_F(UiMenu, UsePressesTheShownBuyControlInPlayOnly) {
    canvas_->menu = false;
    Button& buy = button("Buy", {400, 300});
    buy.use = true;
    Button& other = button("NotForUse", {400, 100});
    (void)other;
    SceneObject& panel = make("Panel");
    Canvas& panelCanvas = add<Canvas>(panel);
    panelCanvas.referenceResolution = {800, 600};
    panelCanvas.sortOrder = 5;
    button("BuyAbove", {400, 500}, &panel).use = true;
    frames(1);

    tap("key E");
    EXPECT_THAT(calls(), ElementsAre("BuyAbove")) << "the topmost one only";
    panel.setActive(false);
    tap("pad DPadUp");
    EXPECT_THAT(calls(), ElementsAre("BuyAbove", "Buy"));

    buy.interactable = false;
    tap("key E");
    buy.interactable = true;
    buy.object().setActive(false);
    tap("key E");
    buy.object().setActive(true);
    EXPECT_EQ(calls().size(), 2u) << "a locked or hidden control is not pressed";

    // The pause menu open over play: Use leaves the shop alone.
    SceneObject& pause = make("Pause");
    Canvas& pauseCanvas = add<Canvas>(pause);
    pauseCanvas.referenceResolution = {800, 600};
    pauseCanvas.sortOrder = 10;
    pauseCanvas.menu = true;
    button("Resume", {400, 300}, &pause);
    frames(1);
    tap("key E");
    EXPECT_EQ(calls().size(), 2u);
}

}  // namespace
}  // namespace gm::test
