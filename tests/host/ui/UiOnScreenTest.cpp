// The interface drawn on a real OpenGL 3.3 context over the 3D picture, read back from a screenshot.
//
// Needs a display. Without DISPLAY the test re-runs itself (this binary, filtered to this one test)
// under `xvfb-run -a`, a virtual X display with Mesa's software OpenGL; without xvfb-run it is
// skipped with a message.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "fixtures/HostFixture.h"
#include "fixtures/OnScreen.h"
#include "host/render/Camera.h"
#include "host/render/Renderer.h"
#include "host/render/Screen.h"
#include "host/render/Window.h"
#include "host/ui/Canvas.h"
#include "host/ui/Gui.h"
#include "host/ui/Image.h"
#include "host/ui/RectTransform.h"
#include "host/ui/Text.h"
#include "host/ui/Text3D.h"
#include "host/ui/UiSystem.h"

namespace gm::test {
namespace {

namespace fs = std::filesystem;

class LabelGui : public Component {
    GM_COMPONENT(LabelGui)
protected:
    void onGui() override {
        Gui::setLabelFontSize(40);
        Gui::label("RELOAD");
    }
};
GM_REGISTER(LabelGui, "UiTest.LabelGui", Component) {}

class UiOnScreen : public OnScreenFixture {
protected:
    void SetUp() override {
        if (!openWindow("gravemoor-ui-")) return;
        ui_ = std::make_unique<UiSystem>(host(), window_.get());
        ASSERT_TRUE(ui_->drawing());
    }
    void TearDown() override {
        ui_.reset();  // before the window it draws into
        OnScreenFixture::TearDown();
    }

    std::unique_ptr<UiSystem> ui_;
};

TEST_F(UiOnScreen, HudTextImageAndGuiLabelAreDrawnWhereTheyStand) {
    if (needsXvfb_) {
        ASSERT_EQ(runUnderXvfb(), 0) << "the on-screen run under xvfb-run failed (see its output above)";
        return;
    }
    // A canvas authored at half the window's size: everything is drawn twice as large.
    SceneObject& root = make("Canvas");
    add<Canvas>(root).referenceResolution = {160, 120};
    // Green text in the right half, a blue image in the bottom-left corner.
    SceneObject& score = make("Score", &root);
    RectTransform& scoreRect = add<RectTransform>(score);
    scoreRect.anchorMin = {0.5f, 0};
    scoreRect.anchorMax = {1, 1};
    scoreRect.size = {0, 0};
    Text& text = add<Text>(score);
    text.text = "8888";
    text.fontSize = 24;
    text.colour = {0, 1, 0, 1};
    text.alignment = TextAlignment::MiddleCenter;
    SceneObject& icon = make("Icon", &root);
    RectTransform& iconRect = add<RectTransform>(icon);
    iconRect.anchorMin = iconRect.anchorMax = iconRect.pivot = {0, 0};
    iconRect.size = {20, 20};  // 40 x 40 pixels at the corner
    add<Image>(icon).colour = {0, 0, 1, 1};
    makeWith<LabelGui>("Hint");

    const Picture p = shoot("hud.png");
    ASSERT_EQ(p.width, 320);
    const glm::ivec3 green{0, 1, 0}, blue{0, 0, 1}, white{1, 1, 1};
    // 24 reference pixels at scale 2: four 48 px digits, centred at (240, 120).
    EXPECT_GT(p.count(green, 170, 90, 310, 150), 400) << "the text's colour shows where the text stands";
    EXPECT_EQ(p.count(green, 0, 0, 160, 240), 0) << "and nowhere in the left half";
    EXPECT_EQ(p.count(blue, 0, 0, 40, 40), 40 * 40);
    EXPECT_EQ(p.count(blue, 40, 0, 320, 240) + p.count(blue, 0, 40, 40, 240), 0);
    // The GUI label flows from the top-left corner: near-white letters in its first 50 rows.
    EXPECT_GT(p.count(white, 0, 190, 160, 240), 100);
    EXPECT_EQ(p.count(white, 0, 0, 320, 150), 0);
    EXPECT_TRUE(errors().empty()) << errors().front();

    // Switching the text off takes it off the screen.
    text.setEnabled(false);
    EXPECT_EQ(shoot("off.png").count(green, 0, 0, 320, 240), 0);
}

// A world text is drawn on the lines it was written in, whatever its size on the screen: its box is
// measured from the text, and the drawing must not find it a hair too narrow and wrap it.
TEST_F(UiOnScreen, WorldTextKeepsToOneLineAtEverySize) {
    if (needsXvfb_) {
        ASSERT_EQ(runUnderXvfb(), 0) << "the on-screen run under xvfb-run failed (see its output above)";
        return;
    }
    SceneObject& eye = make("Camera");
    eye.setTag(Camera::kMainCameraTag);
    eye.transform().setPosition({0, 0, -3});  // lines of 20 to 30 pixels
    eye.transform().lookAt({0, 0, 0});
    Camera& camera = add<Camera>(eye);
    Text3D& sign = makeWith<Text3D>("Sign");
    sign.colour = {1, 0, 0, 1};
    const glm::ivec3 red{1, 0, 0};
    for (const char* words : {"MYSTERY BOX", "ARMOUR", "500 coins", "2500 coins"})
        for (int step = 0; step < 12; ++step) {
            sign.text = words;
            sign.characterSize = 0.3f + 0.0137f * static_cast<float>(step);
            SCOPED_TRACE(std::string(words) + " at " + std::to_string(sign.characterSize));
            glm::vec2 at;
            float line = 0;
            ASSERT_TRUE(sign.placeOnScreen(camera, &at, &line));
            const Picture p = shoot("sign.png");
            // Letters only in the rows of one line round the text's place.
            const int top = static_cast<int>(at.y + line * 0.75f),
                      bottom = static_cast<int>(at.y - line * 0.75f);
            EXPECT_GT(p.count(red, 0, bottom, p.width, top), 20);
            EXPECT_EQ(p.count(red, 0, 0, p.width, bottom) + p.count(red, 0, top, p.width, p.height), 0);
        }
}

// A world text belongs to its object's layer: a camera that does not see the layer (the camouflage
// view shows only "Default") does not draw it.
TEST_F(UiOnScreen, WorldTextOnALayerTheCameraHidesIsNotDrawn) {
    if (needsXvfb_) {
        ASSERT_EQ(runUnderXvfb(), 0) << "the on-screen run under xvfb-run failed (see its output above)";
        return;
    }
    SceneObject& eye = make("Camera");
    eye.setTag(Camera::kMainCameraTag);
    eye.transform().setPosition({0, 0, -3});
    eye.transform().lookAt({0, 0, 0});
    Camera& camera = add<Camera>(eye);
    Text3D& sign = makeWith<Text3D>("Sign");
    sign.object().setLayer(8);
    sign.colour = {1, 0, 0, 1};
    sign.text = "UMP";
    sign.characterSize = 0.4f;
    const glm::ivec3 red{1, 0, 0};
    const Picture seen = shoot("seen.png");
    EXPECT_GT(seen.count(red, 0, 0, seen.width, seen.height), 20);
    camera.cullingMask = 1;  // "Default" only
    const Picture hidden = shoot("hidden.png");
    EXPECT_EQ(hidden.count(red, 0, 0, hidden.width, hidden.height), 0);
}

}  // namespace
}  // namespace gm::test
