// The scares as the player sees them: a night scene drawn on a real OpenGL context with the camera's
// twirl and vortex and the game's own scare picture (assets/templates/ScarePicture.json) over it,
// every frame read back from a screenshot. With "reduce flashing" on, no frame of a scare, twirl,
// vortex or stretch changes the whole screen's mean brightness by more than comfort::kMaxLuminanceStep
// from the frame before; without it, the scare picture is a flash far past that bound.
//
// Needs a display: without DISPLAY the test re-runs itself under `xvfb-run -a` (fixtures/OnScreen.h).
// GRAVEMOOR_SCREENSHOT_DIR keeps the frames to look at.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "ambience/Comfort.h"
#include "ambience/Twirl.h"
#include "fixtures/OnScreen.h"
#include "host/level/LevelLibrary.h"
#include "host/level/Template.h"
#include "host/render/Camera.h"
#include "host/render/Light.h"
#include "host/render/MeshFilter.h"
#include "host/render/MeshRenderer.h"
#include "host/render/Screen.h"
#include "host/render/TextureLibrary.h"
#include "host/render/VortexEffect.h"
#include "host/ui/Image.h"
#include "host/ui/UiSystem.h"

namespace gm::test {
namespace {

namespace fs = std::filesystem;
namespace comfort = game::comfort;

const fs::path kAssets = fs::path(__FILE__).parent_path() / "../../assets";

// Mean brightness of the picture, 0 (black) to 1 (white), from the pixels' luma.
double meanLuminance(const Picture& p) {
    double sum = 0;
    for (std::size_t i = 0; i + 2 < p.rgb.size(); i += 3)
        sum += 0.299 * p.rgb[i] + 0.587 * p.rgb[i + 1] + 0.114 * p.rgb[i + 2];
    return sum / 255.0 / (static_cast<double>(p.rgb.size()) / 3);
}

class TwirlOnScreen : public OnScreenFixture {
protected:
    void SetUp() override {
        if (!openWindow("gravemoor-twirl-")) return;
        ui_ = std::make_unique<UiSystem>(host(), window_.get());
        library_.emplace(kAssets);
        UiSystem::registerWith(*library_);
        TextureLibrary::registerWith(*library_);
        std::string error;
        auto level =
            library_->parseScene(R"({"objects": [{"template": "ScarePicture"}]})", "Scares.json", &error);
        ASSERT_TRUE(level) << error;
        level->instantiateAll(host());

        // The graveyard at night: dark ground, pale headstones, one warm lamp, seen from eye height.
        SceneObject& cam = make("PlayerController");
        cam.setTag(Camera::kMainCameraTag);
        cam.transform().setPosition({0, 1.6f, -6});
        cam.transform().lookAt({0, 0.8f, 0});
        camera_ = &add<Camera>(cam);
        vortex_ = &add<VortexEffect>(cam);
        vortex_->angle = 70;
        vortex_->setEnabled(false);
        twirl_ = &add<Twirl>(cam);
        SceneObject* canvas = host().find("ScarePicture");
        SceneObject* picture = canvas ? canvas->findChild("JumpScare") : nullptr;
        ASSERT_TRUE(picture);
        twirl_->jumpscareimage = picture->getComponent<Image>();
        SceneObject& ground = make("Ground");
        add<MeshFilter>(ground).mesh = MeshShape::Plane;
        ground.getComponent<MeshFilter>()->size = {40, 1, 40};
        add<MeshRenderer>(ground).color = {0.2f, 0.25f, 0.2f, 1};
        for (int i = -2; i <= 2; ++i) {
            SceneObject& stone = make("Headstone");
            stone.transform().setPosition({1.8f * static_cast<float>(i), 0.6f, static_cast<float>(i * i)});
            add<MeshFilter>(stone).size = {0.8f, 1.2f, 0.3f};
            add<MeshRenderer>(stone).color = {0.75f, 0.75f, 0.8f, 1};
        }
        SceneObject& lamp = make("Lamp");
        lamp.transform().setPosition({1, 3, -2});
        Light& light = add<Light>(lamp);
        light.range = 14;
        light.intensity = 1.6f;
        light.color = {1, 0.8f, 0.5f, 1};
    }
    void TearDown() override {
        ui_.reset();  // before the window it draws into
        OnScreenFixture::TearDown();
    }

    // Draws `frames` frames of 0.02 s, each read back, and gives the largest change of mean brightness
    // from one frame to the next; the first frame is compared with the picture before `start` ran.
    double largestStep(const std::string& name, gm::Sequence (Twirl::*start)(), int frames) {
        double last = meanLuminance(shoot(name + "-before.png"));
        twirl_->startSequence((twirl_->*start)());
        double largest = 0;
        for (int i = 0; i < frames; ++i) {
            const fs::path file = dir_ / (name + "-" + std::to_string(i) + ".png");
            host().frame(0.02);
            Screen::captureScreenshot(file);
            window_->present();
            const Picture p = loadPicture(file);
            EXPECT_EQ(p.width, 320) << name << " frame " << i;
            if (p.width == 0) return 1;
            const double now = meanLuminance(p);
            largest = std::max(largest, std::abs(now - last));
            last = now;
            if (!keep_) fs::remove(file);
        }
        return largest;
    }

    std::unique_ptr<UiSystem> ui_;
    std::optional<LevelLibrary> library_;
    Camera* camera_ = nullptr;
    VortexEffect* vortex_ = nullptr;
    Twirl* twirl_ = nullptr;
};

TEST_F(TwirlOnScreen, WithReduceFlashingNoFrameOfTheScarePathChangesTheScreensBrightnessByMoreThanTheBound) {
    if (needsXvfb_) {
        ASSERT_EQ(runUnderXvfb(), 0) << "the on-screen run under xvfb-run failed (see its output above)";
        return;
    }
    const struct {
        const char* name;
        Sequence (Twirl::*start)();
        bool noJumpScares;
    } cases[] = {
        {"scare", &Twirl::JumpScare, false},           {"twirl", &Twirl::TwirlSequence, false},
        {"vortex", &Twirl::VortexFlash, false},        {"stretch", &Twirl::FieldOfViewStretch, false},
        {"gentle-twirl", &Twirl::TwirlSequence, true}, {"gentle-stretch", &Twirl::FieldOfViewStretch, true},
    };
    host().settings().setInt(comfort::kReduceFlashingKey, 1);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        host().settings().setInt(comfort::kNoJumpScaresKey, c.noJumpScares ? 1 : 0);
        // 1.6 s: the longest of them, the scare with its fade out, and a few frames after.
        const double largest = largestStep(c.name, c.start, 80);
        EXPECT_LE(largest, comfort::kMaxLuminanceStep);
        EXPECT_FALSE(twirl_->jumpscareimage->object().activeSelf()) << "every effect is over";
        EXPECT_EQ(twirl_->angle, 0);
        EXPECT_FALSE(vortex_->enabled());
        std::printf("largest frame-to-frame step of mean brightness, %s: %.4f\n", c.name, largest);
    }
    EXPECT_TRUE(errors().empty()) << errors().front();
}

TEST_F(TwirlOnScreen, AnUntwistedTwirlCostsNoPassAndATwistedOneDrawsOne) {
    if (needsXvfb_) {
        ASSERT_EQ(runUnderXvfb(), 0) << "the on-screen run under xvfb-run failed (see its output above)";
        return;
    }
    const Picture still = shoot("still.png");
    const int idle = renderer_->lastDrawCalls();
    twirl_->angle = 90;
    const Picture twisted = shoot("twisted.png");
    EXPECT_EQ(renderer_->lastDrawCalls(), idle + 1);
    EXPECT_NE(still.rgb, twisted.rgb) << "the twist shows";
    twirl_->angle = 0;
    EXPECT_EQ(shoot("untwisted.png").rgb, still.rgb) << "and goes without a trace";
    EXPECT_EQ(renderer_->lastDrawCalls(), idle);
}

TEST_F(TwirlOnScreen, WithoutReduceFlashingTheScarePictureIsAFlashPastTheBound) {
    if (needsXvfb_) {
        ASSERT_EQ(runUnderXvfb(), 0) << "the on-screen run under xvfb-run failed (see its output above)";
        return;
    }
    EXPECT_GT(largestStep("flash", &Twirl::JumpScare, 60), comfort::kMaxLuminanceStep)
        << "the picture appears whole in one frame: the measure sees a flash when there is one";
}

}  // namespace
}  // namespace gm::test
