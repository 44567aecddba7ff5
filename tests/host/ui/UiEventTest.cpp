// Pointer events from the input system reaching widgets and their wired calls.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "SdlTouchScreen.h"
#include "UiFixture.h"
#include "host/ui/Button.h"
#include "host/ui/EventTrigger.h"
#include "host/ui/Image.h"
#include "host/ui/InputField.h"
#include "host/ui/Slider.h"

namespace gm::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// The fixture's canvas has an 800 x 600 reference on an 800 x 600 screen, so sizes and offsets
// given to widgetObject are screen pixels here. Tests read calls() to see which bindings ran, in
// which order.
class UiEvents : public UiFixture {
protected:
    // A 200 x 100 button in the middle of the 800 x 600 screen: (300, 250) to (500, 350).
    Button& makeButton() {
        // Both anchors sit at the centre, so the rectangle is the size alone: 400 ± 100 across and
        // 300 ± 50 up.
        SceneObject& o = widgetObject("Button", {0.5f, 0.5f}, {0.5f, 0.5f}, {200, 100});
        add<Image>(o);
        Button& b = add<Button>(o);
        b.onClick = {bind("Clicked")};
        return b;
    }
};

// One pointer script played against the button, with the number of recorder calls it must leave
// behind.
struct ClickCase {
    const char* what;
    bool interactable;
    const char* script;
    int clicks;
};

// A click needs both the press and the release over the button. All cases share one button, so a
// press that stayed stuck after one case would also disturb the next; pressed() is checked after
// each for that reason.
TEST_F(UiEvents, ButtonClicksReachTheirBindingsOnlyWhenPressedAndReleasedOverAnInteractableButton) {
    const ClickCase cases[] = {
        {"mouse click", true, "0 mouse move 400 300\n0.02 mouse down Left\n0.06 mouse up Left", 1},
        {"press and release in one frame", true,
         "0 mouse move 400 300\n0.02 mouse down Left\n0.02 mouse up Left", 1},
        {"released off the button", true,
         "0 mouse move 400 300\n0.02 mouse down Left\n0.04 mouse move 100 100\n0.06 mouse up Left", 0},
        {"pressed off, released on", true,
         "0 mouse move 100 100\n0.02 mouse down Left\n0.04 mouse move 400 300\n0.06 mouse up Left", 0},
        {"touch tap", true, "0 touch began 7 450 340\n0.04 touch ended 7 450 340", 1},
        {"cancelled touch", true, "0 touch began 7 450 340\n0.04 touch cancelled 7 450 340", 0},
        {"not interactable", false, "0 mouse move 400 300\n0.02 mouse down Left\n0.06 mouse up Left", 0},
        {"not interactable, touch", false, "0 touch began 7 450 340\n0.04 touch ended 7 450 340", 0},
    };
    Button& button = makeButton();
    for (const ClickCase& c : cases) {
        SCOPED_TRACE(c.what);
        // The recorder only appends, so the list is emptied to count this case alone.
        calls().clear();
        button.interactable = c.interactable;
        // The default 0.2 seconds outlasts the latest script time, 0.06, so the release has been
        // handled before the count is read.
        play(c.script);
        EXPECT_EQ(static_cast<int>(calls().size()), c.clicks);
        EXPECT_FALSE(button.pressed());
        play("0 mouse move 10 10");  // off the button, for the next case
    }
    EXPECT_TRUE(errors().empty());
}

// One order and timing in which the finger's events and their mouse copies can reach the input
// system.
struct SdlTouchCase {
    const char* what;
    bool fingerFirst;    // the finger's events ahead of SDL's mouse copy of them
    bool framesBetween;  // down, (move,) up each in its own frames, or all in one
    bool moveOff;        // the finger slides off the button before it lifts
    int clicks;
};

// Each tap arrives twice, as a finger and as a mouse. Counting both would give 2 calls, so the
// exact count of 1 is what shows that one of them was ignored, whichever came first.
TEST_F(UiEvents, ATouchScreenTapClicksOnceThoughSdlAlsoSendsItAsTheMouse) {
    const SdlTouchCase cases[] = {
        {"as SDL queues them", false, true, false, 1},
        {"finger events first", true, true, false, 1},
        {"a quick tap within one frame", false, false, false, 1},
        {"slid off before lifting", false, true, true, 0},
    };
    Button& button = makeButton();
    for (const SdlTouchCase& c : cases) {
        SCOPED_TRACE(c.what);
        calls().clear();
        // A new screen for each case starts with no finger down, so finger 5 is again the one that
        // plays the mouse.
        SdlTouchScreen screen(800, 600);
        // Takes the events by value since it may reorder them. The partition is stable: motion,
        // press, finger becomes finger, motion, press, so the mouse still moves to the spot before
        // it presses.
        const auto send = [&](std::vector<SDL_Event> events) {
            if (c.fingerFirst)
                std::stable_partition(events.begin(), events.end(), [](const SDL_Event& e) {
                    return e.type == SDL_FINGERDOWN || e.type == SDL_FINGERMOTION || e.type == SDL_FINGERUP;
                });
            deliver(events, ui(), *input_);
            // Without these frames the down, move and up batches pile up and are all handled in
            // the frames after the lift.
            if (c.framesBetween) frames(2);
        };
        send(screen.down(5, {450, 340}));
        // (100, 100) lies outside the button for the finger and for its mouse copy, so neither may
        // click.
        if (c.moveOff) send(screen.move(5, {100, 100}));
        send(screen.up(5));
        frames(2);
        EXPECT_EQ(static_cast<int>(calls().size()), c.clicks);
        EXPECT_FALSE(button.pressed());
    }

    // The mouse itself still clicks once, also where SDL copies it as a finger (its phone and tablet
    // default), pressed and released in separate frames or in one.
    SDL_Event press{};
    // A button event from device 0, not SDL_TOUCH_MOUSEID, is a real mouse press. At (400, 300) it
    // is the same point whether y counts from the top or the bottom of a 600 pixel screen.
    press.type = SDL_MOUSEBUTTONDOWN;
    press.button.which = 0;
    press.button.button = SDL_BUTTON_LEFT;
    press.button.x = 400;
    press.button.y = 300;
    SDL_Event release = press;
    release.type = SDL_MOUSEBUTTONUP;
    SDL_Event copy{};
    copy.type = SDL_FINGERDOWN;
    // This id marks a finger that SDL made from the mouse, the reverse of the cases above. Half
    // the width and height is again (400, 300).
    copy.tfinger.touchId = SDL_MOUSE_TOUCHID;
    copy.tfinger.x = 0.5f;
    copy.tfinger.y = 0.5f;
    SDL_Event copyUp = copy;
    copyUp.type = SDL_FINGERUP;
    for (const bool oneFrame : {false, true}) {
        SCOPED_TRACE(oneFrame ? "mouse click within one frame" : "mouse click over frames");
        calls().clear();
        // The finger copy goes ahead of the mouse event for both press and release, and the pair
        // must still give a single click.
        deliver({copy, press}, ui(), *input_);
        if (!oneFrame) frames(2);
        deliver({copyUp, release}, ui(), *input_);
        frames(2);
        EXPECT_THAT(calls(), ElementsAre("Clicked"));
    }
    EXPECT_TRUE(errors().empty());
}

// Three ways of showing the same button: canvas off, then image and button off, then the button
// alone back on. Only the last may click.
TEST_F(UiEvents, HiddenButtonsTakeNoClicks) {
    Button& button = makeButton();
    // Ends by moving off the button, so each play starts with the pointer arriving anew.
    const char* click =
        "0 mouse move 400 300\n0.02 mouse down Left\n0.06 mouse up Left\n0.08 mouse move 10 10";
    canvas_->setEnabled(false);  // the HUD disappears, its objects stay active
    play(click);
    EXPECT_EQ(ui().objectAt({400, 300}), nullptr);
    canvas_->setEnabled(true);
    button.object().getComponent<Image>()->setEnabled(false);
    button.setEnabled(false);
    play(click);
    // Nothing was cleared since the start, so this covers both the hidden canvas and the disabled
    // button.
    EXPECT_THAT(calls(), IsEmpty());
    button.setEnabled(true);
    play(click);
    EXPECT_THAT(calls(), ElementsAre("Clicked")) << "an enabled button catches the pointer without an image";
}

// The cover spans (375, 275) to (425, 325) around the click point. It has no handler of its own,
// yet its image is enough to keep the press from the button.
TEST_F(UiEvents, TopmostWidgetTakesThePress) {
    Button& below = makeButton();
    SceneObject& cover = widgetObject("Cover", {0.5f, 0.5f}, {0.5f, 0.5f}, {50, 50});
    add<Image>(cover);
    play("0 mouse move 400 300\n0.02 mouse down Left\n0.06 mouse up Left");
    EXPECT_THAT(calls(), IsEmpty()) << "the image drawn over the button catches the pointer";
    cover.getComponent<Image>()->raycastTarget = false;
    // No move is needed: the mouse still rests at (400, 300) from the first script.
    play("0.02 mouse down Left\n0.06 mouse up Left");
    EXPECT_THAT(calls(), ElementsAre("Clicked"));
    EXPECT_EQ(ui().objectAt({400, 300}), &below.object());
}

// Covers values set from code, then by dragging, then on a slider that takes no input.
TEST_F(UiEvents, SliderChangesRunTheirBindingsWithTheNewValue) {
    // 400 px wide from x = 200 to 600, values 0..10.
    SceneObject& o = widgetObject("Volume", {0.5f, 0.5f}, {0.5f, 0.5f}, {400, 20});
    Slider& slider = add<Slider>(o);
    slider.maxValue = 10;
    // Bindings run in list order. The first has no argument and receives the new value, the second
    // keeps its own, and the third calls a method without parameters.
    slider.onValueChanged = {bind("Value"), bind("Note", {Value("moved")}), bind("Clicked")};

    slider.setValue(2.5f);
    EXPECT_THAT(calls(), ElementsAre("Value 2.5", "moved", "Clicked"))
        << "its own argument wins over the value";
    calls().clear();
    // 2.5 is already the value, so nothing runs. -3 clamps to 0 and runs the list once; -1 clamps
    // to 0 as well, which is no change.
    slider.setValue(2.5f);
    slider.setValue(-3);
    slider.setValue(-1);
    EXPECT_THAT(calls(), ElementsAre("Value 0", "moved", "Clicked"))
        << "clamped; unchanged values run nothing";

    slider.onValueChanged = {bind("Value")};
    calls().clear();
    // Over 200..600, x = 300 gives (300 - 200) / 400 * 10 = 2.5, already at the press, and 500
    // gives 7.5. 900 is held at 10. The last move comes after the release; were the drag still on,
    // it would pull the value to 0.
    play(
        "0 mouse move 300 300\n0.02 mouse down Left\n0.04 mouse move 500 300\n0.06 mouse move 900 300\n"
        "0.08 mouse up Left\n0.10 mouse move 200 300");
    EXPECT_THAT(calls(), ElementsAre("Value 2.5", "Value 7.5", "Value 10"))
        << "dragging follows the pointer past the end";
    EXPECT_FLOAT_EQ(slider.value, 10);

    slider.wholeNumbers = true;
    slider.interactable = false;
    calls().clear();
    // The pointer rests at x = 200, where a press on an interactable slider would change 10 to 0.
    play("0.02 mouse down Left\n0.04 mouse up Left");
    EXPECT_THAT(calls(), IsEmpty());
    // interactable stops the pointer, not setValue, and wholeNumbers rounds 3.4 to 3.
    slider.setValue(3.4f);
    EXPECT_THAT(calls(), ElementsAre("Value 3"));
}

// Enter runs from the outermost object inwards and exit from the innermost outwards, while down
// and up go to a single object.
TEST_F(UiEvents, PointerEnterAndExitReachTheObjectAndItsAncestors) {
    // A 400 x 200 panel (200..600, 200..400) holding a 100 x 100 icon at its left end (200..300).
    SceneObject& panel = widgetObject("Panel", {0.5f, 0.5f}, {0.5f, 0.5f}, {400, 200});
    // Anchored to the middle of the panel's left edge and shifted 50 right, so its centre is (250,
    // 300).
    SceneObject& icon = widgetObject("Icon", {0, 0.5f}, {0, 0.5f}, {100, 100}, {50, 0}, &panel);
    for (SceneObject* o : {&panel, &icon}) {
        EventTrigger& t = add<EventTrigger>(*o);
        t.onPointerEnter = {bind("Note", {Value("enter " + o->name())})};
        t.onPointerExit = {bind("Note", {Value("exit " + o->name())})};
        t.onPointerDown = {bind("Note", {Value("down " + o->name())})};
        t.onPointerUp = {bind("Note", {Value("up " + o->name())})};
    }
    play("0 mouse move 250 300");
    EXPECT_THAT(calls(), ElementsAre("enter Panel", "enter Icon"));
    calls().clear();
    play("0 mouse move 260 310\n0.02 mouse move 500 300");
    EXPECT_THAT(calls(), ElementsAre("exit Icon"))
        << "moving inside sends nothing; the panel is still under it";
    calls().clear();
    // The press happens at (500, 300), where the last move left the pointer: on the panel, beside
    // the icon.
    play("0 mouse down Left\n0.04 mouse move 700 300\n0.06 mouse up Left");
    EXPECT_THAT(calls(), ElementsAre("down Panel", "exit Panel", "up Panel"))
        << "the release goes where the press went";
    calls().clear();
    // The mouse was left at (700, 300), over neither object, so these enters come from the finger.
    // Its up is sent before the exits.
    play("0 touch began 3 250 300\n0.04 touch ended 3 250 300");
    EXPECT_THAT(calls(),
                ElementsAre("enter Panel", "enter Icon", "down Icon", "up Icon", "exit Icon", "exit Panel"))
        << "a finger is only over things while it touches";
    EXPECT_TRUE(errors().empty());
}

// Each edit that changes the text runs onValueChanged once, however many characters it adds;
// onEndEdit runs when focus is lost.
TEST_F(UiEvents, InputFieldEditsRunTheirBindings) {
    SceneObject& o = widgetObject("Name", {0.5f, 0.5f}, {0.5f, 0.5f}, {200, 40});
    InputField& field = add<InputField>(o);
    field.characterLimit = 4;
    field.onValueChanged = {bind("Text")};
    field.onEndEdit = {bind("Note", {Value("done")})};
    field.typeText("x");
    EXPECT_THAT(calls(), IsEmpty()) << "typing reaches only a focused field";

    play("0 mouse move 400 300\n0.02 mouse down Left\n0.04 mouse up Left");
    ASSERT_TRUE(field.focused());
    field.typeText("Zö");
    // The limit counts characters, not bytes: after "Zö" only "mb" still fits, giving "Zömb",
    // which is five bytes in UTF-8.
    field.typeText("mbie");
    field.backspace();
    field.backspace();
    field.backspace();
    EXPECT_EQ(field.text, "Z") << "backspace takes whole characters";
    // A press where no widget lies takes the focus away and so ends the edit.
    play("0 mouse move 10 10\n0.02 mouse down Left\n0.04 mouse up Left");
    EXPECT_FALSE(field.focused());
    EXPECT_THAT(calls(), ElementsAre("Text Zö", "Text Zömb", "Text Zöm", "Text Zö", "Text Z", "done"));
}

// A name prompt: its field takes the keys once it shows on top, not while a modal overlay covers
// it, with the suggested text selected so that typing replaces it; shown again, it takes them again.
TEST_F(UiEvents, FocusOnShowFieldTakesTheKeysWhenItsCanvasIsOnTop) {
    SceneObject& o = widgetObject("Name", {0.5f, 0.5f}, {0.5f, 0.5f}, {200, 40});
    InputField& field = add<InputField>(o);
    field.focusOnShow = true;
    field.text = "Survivor123";
    SceneObject& overlayRoot = make("Overlay");
    Canvas& overlay = add<Canvas>(overlayRoot);
    // The overlay sorts above the field's canvas and its cover stretches over the whole screen.
    overlay.modal = true;
    overlay.sortOrder = 5;
    SceneObject& cover = widgetObject("Cover", {0, 0}, {1, 1}, {0, 0}, {0, 0}, &overlayRoot);
    add<Image>(cover);

    frames(2);
    EXPECT_FALSE(field.focused()) << "under the overlay";
    overlayRoot.setActive(false);
    frames(1);
    ASSERT_TRUE(field.focused());
    field.typeText("A");
    field.typeText("nn");
    EXPECT_EQ(field.text, "Ann") << "the first key replaced the selection";

    // Ending the edit while the field stays visible must not make it grab the focus back in the
    // following frames.
    field.endEdit();
    frames(2);
    EXPECT_FALSE(field.focused()) << "once per showing";
    o.setActive(false);
    // A frame has to pass while the object is inactive, so that turning it on counts as a new
    // showing.
    frames(1);
    o.setActive(true);
    frames(1);
    ASSERT_TRUE(field.focused());
    // "Ann" is selected as a whole again, so one backspace empties it; without a selection "An"
    // would remain.
    field.backspace();
    EXPECT_EQ(field.text, "") << "backspace clears a selection";
}

}  // namespace
}  // namespace gm::test
