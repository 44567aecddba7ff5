// The renderer on a real OpenGL 3.3 context: a small lit scene saved through a screenshot, read back
// from the PNG file.
//
// These tests need a display. With DISPLAY set they open their window at once. Without one (as under
// `make test`) the test re-runs itself, this same test binary filtered to this one test, under
// `xvfb-run -a`, which gives it a virtual X display with Mesa's software OpenGL; the outer test passes
// when the inner run passes. Without DISPLAY and without xvfb-run they are skipped with a message.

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
#include "host/render/ColorCurvesEffect.h"
#include "host/render/Light.h"
#include "host/render/MeshFilter.h"
#include "host/render/MeshRenderer.h"
#include "host/render/Renderer.h"
#include "host/render/Screen.h"
#include "host/render/TwirlEffect.h"
#include "host/render/Window.h"

namespace gm::test {
namespace {

namespace fs = std::filesystem;

class RenderOnScreen : public OnScreenFixture {
protected:
    void SetUp() override {
        if (!openWindow("gravemoor-render-")) return;
        ASSERT_TRUE(errors().empty()) << errors().front();

        // A red box on a grey floor, a warm lamp in front of it, the camera looking at it from 5 m.
        SceneObject& cam = make("Camera");
        cam.setTag(Camera::kMainCameraTag);
        cam.transform().setPosition({0, 1.5f, -5});
        cam.transform().lookAt({0, 0.5f, 0});
        camera_ = &add<Camera>(cam);
        SceneObject& floor = make("Floor");
        add<MeshFilter>(floor).mesh = MeshShape::Plane;
        floor.getComponent<MeshFilter>()->size = {20, 1, 20};
        add<MeshRenderer>(floor).color = {0.5f, 0.5f, 0.5f, 1};
        box_ = &make("Box");
        box_->transform().setPosition({0, 0.5f, 0});
        box_->transform().setEulerAngles({0, 30, 0});
        add<MeshFilter>(*box_);
        add<MeshRenderer>(*box_).color = {0.9f, 0.1f, 0.1f, 1};
        SceneObject& lamp = make("Lamp");
        lamp.transform().setPosition({0, 2, -2});
        Light& light = add<Light>(lamp);
        light.range = 12;
        light.intensity = 1.5f;
    }
    glm::ivec2 boxOnScreen() const {
        const glm::vec3 p = camera_->worldToScreenPoint(box_->transform().position());
        return {static_cast<int>(p.x), static_cast<int>(p.y)};
    }

    Camera* camera_ = nullptr;
    SceneObject* box_ = nullptr;
};

TEST_F(RenderOnScreen, ScreenshotShowsTheLitBoxInItsColour) {
    if (needsXvfb_) {
        ASSERT_EQ(runUnderXvfb(), 0) << "the on-screen run under xvfb-run failed (see its output above)";
        return;
    }
    const Picture picture = shoot("box.png");
    ASSERT_EQ(picture.width, 320);
    ASSERT_EQ(picture.height, 240);
    ASSERT_EQ(window_->width(), Screen::width());

    const glm::ivec3 box = picture.at(boxOnScreen().x, boxOnScreen().y);
    EXPECT_GT(box.r, 120) << "the lit box should be bright red";
    EXPECT_GT(box.r, 3 * box.g);
    EXPECT_GT(box.r, 3 * box.b);
    // The floor below the box is lit grey, the sky at the top is the camera's dark background.
    const glm::ivec3 floor = picture.at(160, 10);
    EXPECT_NEAR(floor.r, floor.g, 12);
    EXPECT_GT(floor.r, 30);
    const glm::ivec3 sky = picture.at(160, 235);
    EXPECT_LT(sky.r + sky.g + sky.b, 120);
    EXPECT_EQ(renderer_->lastDrawCalls(), 2) << "one batch for the floor, one for the box";
    EXPECT_TRUE(errors().empty());

    // Switching the renderer off hides the box: the floor behind it shows there.
    box_->getComponent<MeshRenderer>()->setEnabled(false);
    const glm::ivec3 hidden = shoot("hidden.png").at(boxOnScreen().x, boxOnScreen().y);
    EXPECT_LT(hidden.r, 2 * hidden.g + 10);
}

TEST_F(RenderOnScreen, ImageEffectsChangeThePictureOnlyWhileEnabled) {
    if (needsXvfb_) {
        ASSERT_EQ(runUnderXvfb(), 0) << "the on-screen run under xvfb-run failed (see its output above)";
        return;
    }
    const Picture plain = shoot("plain.png");

    // Night vision: grey, then a bright green curve. The red box turns green.
    ColorCurvesEffect& curves = add<ColorCurvesEffect>(camera_->object());
    curves.saturation = 0;
    curves.midtones = {0.2f, 0.8f, 0.25f, 1};
    curves.highlights = {0.45f, 1, 0.5f, 1};
    const glm::ivec3 green = shoot("night.png").at(boxOnScreen().x, boxOnScreen().y);
    EXPECT_GT(green.g, 2 * green.r);
    curves.setEnabled(false);
    EXPECT_EQ(shoot("off.png").rgb, plain.rgb) << "a disabled effect leaves the picture as it was";

    // A twirl of angle 0 changes nothing; a strong one moves the box's edges.
    TwirlEffect& twirl = add<TwirlEffect>(camera_->object());
    twirl.radius = {0.5f, 0.5f};
    twirl.center = camera_->worldToViewportPoint(box_->transform().position());
    EXPECT_EQ(shoot("still.png").rgb, plain.rgb);
    twirl.angle = 90;
    EXPECT_NE(shoot("twirl.png").rgb, plain.rgb);
    EXPECT_EQ(renderer_->lastDrawCalls(), 3) << "two batches and one effect pass";
}

}  // namespace
}  // namespace gm::test
