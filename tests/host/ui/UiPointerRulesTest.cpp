// Which widgets a pointer may reach: modal and touch-only canvases, the locked cursor, and the
// presses the interface takes from the game.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <vector>

#include "UiFixture.h"
#include "host/ui/Button.h"
#include "host/ui/Image.h"
#include "host/ui/OnScreenControls.h"

namespace gm::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Counts what a widget paints.
class CountingPainter final : public UiPainter {
public:
    int rects = 0;
    void fillRect(const UiRect&, glm::vec4) override { ++rects; }
    void image(const UiRect&, std::string_view, glm::vec4) override { ++rects; }
    void text(const UiRect&, std::string_view, float, glm::vec4, TextAlignment) override {}
};

class UiPointerRules : public UiFixture {
protected:
    Canvas& canvas(const std::string& name, int sortOrder) {
        SceneObject& o = make(name);
        Canvas& c = add<Canvas>(o);
        c.referenceResolution = {800, 600};
        c.sortOrder = sortOrder;
        return c;
    }
    Button& button(const std::string& name, glm::vec2 centre, SceneObject* parent = nullptr) {
        SceneObject& o = widgetObject(name, {0, 0}, {0, 0}, {160, 60}, centre, parent);
        add<Image>(o);
        Button& b = add<Button>(o);
        b.onClick = {bind("Note", {Value(name)})};
        return b;
    }
    void clickAt(glm::vec2 p) {
        play("0 mouse move " + std::to_string(p.x) + " " + std::to_string(p.y) +
                 "\n0.02 mouse down Left\n0.04 mouse up Left",
             0.08);
    }
};

// The armour booth's Buy button (a canvas of order 5) went on charging while the pause screen's How
// to Play panel (order 10, its full-screen backdrop hidden on that sub-screen) was open over it.
TEST_F(UiPointerRules, AModalCanvasKeepsPointersFromTheCanvasesBelow) {
    Canvas& booth = canvas("BoothPanels", 5);
    button("Buy", {400, 120}, &booth.object());
    Canvas& pause = canvas("PauseDisplay", 10);
    SceneObject& backdrop = widgetObject("Backdrop", {0, 0}, {1, 1}, {0, 0}, {0, 0}, &pause.object());
    add<Image>(backdrop);
    SceneObject& howTo = widgetObject("HowToPlay", {0, 0}, {0, 0}, {400, 200}, {400, 400}, &pause.object());
    add<Image>(howTo);
    button("Back", {200, 30}, &howTo);  // at (400, 330) on the screen
    backdrop.setActive(false);

    clickAt({400, 120});
    EXPECT_THAT(calls(), ElementsAre("Buy")) << "the fault: the booth is reachable round the panel";

    pause.modal = true;
    calls().clear();
    clickAt({400, 120});
    EXPECT_THAT(calls(), IsEmpty());
    EXPECT_EQ(ui().objectAt({400, 120}), nullptr);
    clickAt({400, 330});
    EXPECT_THAT(calls(), ElementsAre("Back")) << "the modal canvas's own widgets work";

    // A widget on a canvas of the same order as the modal one is not below it.
    Canvas& beside = canvas("Beside", 10);
    button("Beside", {100, 500}, &beside.object());
    calls().clear();
    clickAt({100, 500});
    EXPECT_THAT(calls(), ElementsAre("Beside"));

    // Once the modal canvas shows nothing, the booth is back.
    howTo.setActive(false);
    calls().clear();
    clickAt({400, 120});
    EXPECT_THAT(calls(), ElementsAre("Buy"));
    EXPECT_TRUE(errors().empty());
}

TEST_F(UiPointerRules, AClickOnAButtonNeverReachesTheGame) {
    button("Resume", {400, 300});
    SceneObject& label = widgetObject("Panel", {0, 0}, {0, 0}, {100, 100}, {100, 100});
    add<Image>(label);  // an image takes no presses

    std::vector<std::string> fire;  // Fire1 (mouse Left) as the gun reads it, per frame
    play("0 mouse move 400 300\n0.02 mouse down Left", 0.04);
    for (int i = 0; i < 3; ++i) {
        fire.push_back(input_->getButton("Fire1") || input_->getButtonDown("Fire1") ||
                               input_->getMouseButton(MouseButton::Left)
                           ? "fire"
                           : "-");
        frames(1);
    }
    play("0 mouse up Left", 0.04);
    EXPECT_FALSE(input_->getButtonUp("Fire1"));
    EXPECT_THAT(fire, ElementsAre("-", "-", "-"));
    EXPECT_THAT(calls(), ElementsAre("Resume"));

    // Pressed over no button (an image, or nothing), the press is the game's.
    for (glm::vec2 at : {glm::vec2(100, 100), glm::vec2(700, 500)}) {
        play("0 mouse move " + std::to_string(at.x) + " " + std::to_string(at.y) + "\n0.02 mouse down Left",
             0.04);
        EXPECT_TRUE(input_->getButton("Fire1"));
        play("0 mouse up Left", 0.04);
    }
}

TEST_F(UiPointerRules, ALockedCursorPointsAtNothingButFingersStillPress) {
    Button& b = button("Fire", {400, 300});
    play("0 mouse move 400 300", 0.04);
    EXPECT_TRUE(b.hovered());
    input_->setCursorLock(CursorLock::Locked);
    frames(1);
    EXPECT_FALSE(b.hovered()) << "the hidden cursor leaves what it was over";
    play("0 mouse down Left", 0.04);
    EXPECT_TRUE(input_->getButton("Fire1")) << "the click is the gun's";
    play("0 mouse up Left", 0.04);
    EXPECT_THAT(calls(), IsEmpty());

    play("0 touch began 4 400 300\n0.04 touch ended 4 400 300", 0.08);
    EXPECT_THAT(calls(), ElementsAre("Fire"));
    input_->setCursorLock(CursorLock::None);
    clickAt({400, 300});
    EXPECT_THAT(calls(), ElementsAre("Fire", "Fire"));
}

TEST_F(UiPointerRules, TouchOnlyControlsWaitForTheFirstTouch) {
    Canvas& controls = canvas("Buttons", 1);
    controls.touchOnly = true;
    TouchButton& jump =
        add<TouchButton>(widgetObject("Jump", {0, 0}, {0, 0}, {100, 100}, {700, 100}, &controls.object()));
    jump.buttonName = "Jump";

    play("0 mouse move 700 100\n0.02 mouse down Left", 0.04);
    EXPECT_FALSE(jump.held());
    EXPECT_EQ(ui().objectAt({700, 100}), nullptr);
    EXPECT_FALSE(jump.shown()) << "not drawn either";
    play("0 mouse up Left", 0.04);

    play("0 touch began 1 50 500\n0.02 touch ended 1 50 500", 0.06);  // a first touch anywhere
    EXPECT_TRUE(jump.shown());
    play("0 touch began 2 700 100", 0.04);
    EXPECT_TRUE(jump.held());
    EXPECT_TRUE(input_->getButton("Jump"));
}

TEST_F(UiPointerRules, TheJoystickKnobHidesWithItsPadAndHoverIsPlainlyVisible) {
    SceneObject& stick = widgetObject("MoveStick", {0, 0}, {0, 0}, {200, 200}, {150, 150});
    Image& pad = add<Image>(stick);
    Joystick& joystick = add<Joystick>(stick);
    CountingPainter painter;
    joystick.draw(painter);
    EXPECT_EQ(painter.rects, 1);
    pad.setEnabled(false);  // how the pause menu hides the on-screen controls
    painter.rects = 0;
    joystick.draw(painter);
    EXPECT_EQ(painter.rects, 0);

    // Hovered, every button colour of the game's screens changes by at least a fifth in some channel.
    Button& b = button("Resume", {400, 300});
    play("0 mouse move 400 300", 0.04);
    ASSERT_TRUE(b.hovered());
    for (glm::vec4 colour : {glm::vec4(0.17f, 0.23f, 0.32f, 1), glm::vec4(0.18f, 0.49f, 0.2f, 1),
                             glm::vec4(1), glm::vec4(0, 0, 0, 1)}) {
        const glm::vec4 hovered = b.shade(colour);
        const glm::vec4 diff = glm::abs(hovered - colour);
        EXPECT_GE(std::max({diff.r, diff.g, diff.b}), 0.2f) << colour.r << " " << colour.g << " " << colour.b;
        EXPECT_EQ(hovered.a, colour.a);
    }
}

}  // namespace
}  // namespace gm::test
