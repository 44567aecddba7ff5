// The lamp outage as the player sees it: every frame of an outage drawn on a real OpenGL context and
// read back, and the whole picture's mean brightness compared from frame to frame. With "reduce
// flashing" on, no frame changes it by more than the comfort step; with it off, the same scene does
// jump by more, so the measure can fail. (Under `make test` the test re-runs itself under xvfb-run;
// see fixtures/OnScreen.h.)

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "ambience/Comfort.h"
#include "ambience/RandomLightFlicker.h"
#include "fixtures/OnScreen.h"
#include "host/render/Camera.h"
#include "host/render/Light.h"
#include "host/render/MeshFilter.h"
#include "host/render/MeshRenderer.h"
#include "host/render/Screen.h"

namespace gm::test {
namespace {

// Mean brightness of a picture, 0 (black) to 1 (white), with the usual weights of the three colours.
double meanLuminance(const Picture& picture) {
    double sum = 0;
    for (std::size_t i = 0; i + 2 < picture.rgb.size(); i += 3)
        sum += 0.299 * picture.rgb[i] + 0.587 * picture.rgb[i + 1] + 0.114 * picture.rgb[i + 2];
    return sum / (255.0 * static_cast<double>(picture.rgb.size() / 3));
}

class FlickerOnScreen : public OnScreenFixture {
protected:
    void SetUp() override {
        if (!openWindow("gravemoor-flicker-")) return;
        // A path of grey ground under the dim moon, three lamps along it, seen as the player sees them.
        SceneObject& cam = make("Camera");
        cam.setTag(Camera::kMainCameraTag);
        cam.transform().setPosition({0, 1.7f, -6});
        cam.transform().lookAt({0, 0.5f, 6});
        add<Camera>(cam);
        SceneObject& ground = make("Ground");
        add<MeshFilter>(ground).mesh = MeshShape::Plane;
        ground.getComponent<MeshFilter>()->size = {40, 1, 40};
        add<MeshRenderer>(ground).color = {0.45f, 0.5f, 0.45f, 1};
        SceneObject& moon = make("Moon");
        moon.transform().setEulerAngles({50, 30, 0});
        Light& moonlight = add<Light>(moon);
        moonlight.kind = LightType::Directional;
        moonlight.intensity = 0.3f;

        flicker_ = &add<RandomLightFlicker>(make("Outage", nullptr, false));
        ObjectRef* lit[] = {&flicker_->Lighton1, &flicker_->Lighton2, &flicker_->Lighton3};
        ObjectRef* unlit[] = {&flicker_->Lightoff1, &flicker_->Lightoff2, &flicker_->Lightoff3};
        for (int i = 0; i < 3; ++i) {
            SceneObject& on = make("Lantern");
            on.transform().setPosition({i % 2 ? 2.5f : -2.5f, 3, 6.0f * static_cast<float>(i)});
            add<MeshFilter>(on).size = {0.45f, 0.5f, 0.45f};
            MeshRenderer& glow = add<MeshRenderer>(on);
            glow.color = {1, 0.82f, 0.48f, 1};
            glow.emission = {1, 0.7f, 0.28f, 1};
            Light& light = add<Light>(on);
            light.color = {1, 0.75f, 0.44f, 1};
            light.intensity = 1.6f;
            light.range = 14;
            SceneObject& off = make("LanternOff", nullptr, false);
            off.transform().setPosition(on.transform().position());
            add<MeshFilter>(off).size = {0.45f, 0.5f, 0.45f};
            add<MeshRenderer>(off).color = {0.29f, 0.27f, 0.21f, 1};
            *lit[i] = &on;
            *unlit[i] = &off;
        }
    }

    // Plays the level-start outage to its end in frames of `frameSeconds`, drawing and reading back
    // every frame, and gives the largest change of mean brightness between two frames in a row.
    double largestStep(double frameSeconds, bool reduceFlashing, double* brightest, double* darkest) {
        host().settings().setInt(game::comfort::kReduceFlashingKey, reduceFlashing ? 1 : 0);
        flicker_->object().setActive(true);
        double before = -1, largest = 0;
        *brightest = 0;
        *darkest = 1;
        const int count = static_cast<int>(std::ceil(9.5 / frameSeconds));
        for (int i = 0; i < count; ++i) {
            const auto file = dir_ / ("outage" + std::to_string(i) + ".png");
            Screen::captureScreenshot(file);
            host().frame(frameSeconds);
            window_->present();
            const Picture picture = loadPicture(file);
            if (picture.rgb.empty()) {
                ADD_FAILURE() << "frame " << i << " was not saved";
                return 1;
            }
            const double mean = meanLuminance(picture);
            if (before >= 0) largest = std::max(largest, std::abs(mean - before));
            *brightest = std::max(*brightest, mean);
            *darkest = std::min(*darkest, mean);
            before = mean;
        }
        return largest;
    }

    RandomLightFlicker* flicker_ = nullptr;
};

TEST_F(FlickerOnScreen, ReduceFlashingKeepsEveryFramesChangeOfMeanBrightnessWithinTheStep) {
    if (needsXvfb_) {
        ASSERT_EQ(runUnderXvfb(), 0) << "the on-screen run under xvfb-run failed (see its output above)";
        return;
    }
    double brightest = 0, darkest = 0;
    // Frames of 0.1 s: the fade's own rate and the per-frame cap meet there, the worst case.
    const double calmed = largestStep(0.1, true, &brightest, &darkest);
    EXPECT_LE(calmed, game::comfort::kMaxLuminanceStep);
    EXPECT_GT(brightest - darkest, 0.05) << "the calmed outage still darkens the picture";
    std::printf("calmed: largest step %.4f, lit %.4f, dark %.4f\n", calmed, brightest, darkest);
}

TEST_F(FlickerOnScreen, WithoutReduceFlashingTheSameOutageJumpsByMoreThanTheStep) {
    if (needsXvfb_) {
        ASSERT_EQ(runUnderXvfb(), 0) << "the on-screen run under xvfb-run failed (see its output above)";
        return;
    }
    double brightest = 0, darkest = 0;
    const double plain = largestStep(0.1, false, &brightest, &darkest);
    EXPECT_GT(plain, game::comfort::kMaxLuminanceStep) << "the scene must be one the step matters in";
    std::printf("as it is: largest step %.4f, lit %.4f, dark %.4f\n", plain, brightest, darkest);
}

}  // namespace
}  // namespace gm::test
