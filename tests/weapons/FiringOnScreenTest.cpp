// The held gun fired at a wall, on a real OpenGL 3.3 context and read back from screenshots: the M9
// of the level data drawn in the lower right of the picture, and its bullet's spark on the wall
// where the shot struck.
//
// Needs a display. Without DISPLAY the test re-runs itself (this binary, filtered to this one test)
// under `xvfb-run -a`, a virtual X display with Mesa's software OpenGL; without xvfb-run it is
// skipped with a message. Set GRAVEMOOR_SCREENSHOT_DIR to keep the pictures and look at them.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <glm/geometric.hpp>
#include <memory>
#include <string>
#include <vector>

#include "core/GetReferences.h"
#include "core/Messages.h"
#include "fixtures/OnScreen.h"
#include "host/audio/Audio.h"
#include "host/level/LevelLibrary.h"
#include "host/level/Template.h"
#include "host/physics/BoxCollider.h"
#include "host/physics/PhysicsWorld.h"
#include "host/render/Camera.h"
#include "host/render/Light.h"
#include "host/render/MeshFilter.h"
#include "host/render/MeshRenderer.h"
#include "weapons/BasicLauncher.h"

namespace gm::test {
namespace {

namespace fs = std::filesystem;

constexpr float kEyeHeight = 1.7f;       // metres
constexpr float kWallDistance = 3;       // metres from the eye to the wall's face, straight ahead
const glm::vec3 kWallSize{10, 6, 0.5f};  // wide and tall enough to fill the whole view

// A rectangle of screen pixels, [x0, x1) x [y0, y1) from the bottom-left.
struct Region {
    int x0, y0, x1, y1;
};

int brightness(glm::ivec3 p) {
    return p.r + p.g + p.b;
}

// Pixels of the region that are at least `by` (sum of the three channels, 0..765) brighter in
// `after` than in `before`; a negative `by` counts those at least that much darker.
int changed(const Picture& before, const Picture& after, Region r, int by) {
    int n = 0;
    for (int y = r.y0; y < r.y1; ++y)
        for (int x = r.x0; x < r.x1; ++x) {
            const int d = brightness(after.at(x, y)) - brightness(before.at(x, y));
            n += by > 0 ? d >= by : d <= by;
        }
    return n;
}

class FiringOnScreen : public OnScreenFixture {
protected:
    FiringOnScreen() : library_(fs::path(__FILE__).parent_path() / "../../assets") {}

    void SetUp() override {
        if (!openWindow("gravemoor-firing-")) return;
        world_ = std::make_unique<PhysicsWorld>(host());
        AudioOptions options;
        options.headless = true;
        options.library = &library_;  // the gun's sounds are names its level data uses
        audio_ = std::make_unique<Audio>(host(), std::move(options));

        // The player's eye, looking along +z, holding the M9 as the level does.
        SceneObject& eye = make("PlayerController");
        eye.setTag(Camera::kMainCameraTag);
        eye.transform().setPosition({0, kEyeHeight, 0});
        camera_ = &add<Camera>(eye);
        std::string error;
        TemplateRef m9 = library_.templateNamed("GunM9", &error);
        ASSERT_TRUE(m9) << error;
        std::vector<SceneObject*> roots = m9->instantiateAll(host(), &eye);
        ASSERT_EQ(roots.size(), 1u);
        gun_ = roots[0];
        launcher_ = gun_->getComponent<BasicLauncher>();
        ASSERT_TRUE(launcher_);
        GetReferences::M9 = gun_;  // the held gun decides which magazine counts as full

        // A mossy churchyard wall ahead, lit by the moon from behind the player's right shoulder.
        SceneObject& wall = make("Wall");
        wall.setTag(std::string(tag::Wall));
        wall.transform().setPosition({0, kEyeHeight, kWallDistance + kWallSize.z / 2});
        add<BoxCollider>(wall).size = kWallSize;
        MeshFilter& shape = add<MeshFilter>(wall);
        shape.mesh = MeshShape::Box;
        shape.size = kWallSize;
        add<MeshRenderer>(wall).color = {0.37f, 0.54f, 0.31f, 1};
        SceneObject& moon = make("Moon");
        moon.transform().setEulerAngles({35, -20, 0});
        Light& light = add<Light>(moon);
        light.kind = LightType::Directional;
        light.color = {0.85f, 0.9f, 1, 1};
        light.intensity = 0.9f;
    }

    void TearDown() override {
        BasicLauncher::reloading = false;  // the shot's busy state outlives this test's host
        GetReferences::M9 = {};
        OnScreenFixture::TearDown();
    }

    glm::ivec2 onScreen(glm::vec3 world) const {
        const glm::vec3 p = camera_->worldToScreenPoint(world);
        return {static_cast<int>(p.x), static_cast<int>(p.y)};
    }

    LevelLibrary library_;
    std::unique_ptr<PhysicsWorld> world_;
    std::unique_ptr<Audio> audio_;
    Camera* camera_ = nullptr;
    SceneObject* gun_ = nullptr;
    BasicLauncher* launcher_ = nullptr;
};

TEST_F(FiringOnScreen, AShotShowsTheHeldGunAndItsSparkOnTheWall) {
    if (needsXvfb_) {
        ASSERT_EQ(runUnderXvfb(), 0) << "the on-screen run under xvfb-run failed (see its output above)";
        return;
    }
    frames(1);  // the gun's first frame loads its magazine
    ASSERT_EQ(launcher_->_ammoCount, 17);
    gun_->setActive(false);
    const Picture bare = shoot("no-gun.png");
    gun_->setActive(true);
    const Picture ready = shoot("ready.png");
    ASSERT_EQ(ready.width, 320);
    ASSERT_EQ(ready.height, 240);

    // The bullet leaves the hip muzzle along the line of sight (no spread drawn) and meets the
    // wall's face straight ahead of the muzzle.
    host().chance().force({0});
    launcher_->Fire();
    EXPECT_EQ(launcher_->_ammoCount, 16);
    glm::vec3 hitPoint = launcher_->_muzzleTransform->transform().position();
    hitPoint.z = kWallDistance;
    frames(1);  // the bullet's ray
    SceneObject* spark = host().find("HitSpark");
    ASSERT_TRUE(spark) << "the bullet should strike the wall and leave its spark";
    EXPECT_LT(glm::distance(spark->transform().position(), hitPoint), 1e-3f);
    step(0.08);  // the muzzle flash (0.05 s) is over; the spark (0.2 s) still burns
    ASSERT_TRUE(host().find("HitSpark"));
    ASSERT_FALSE(host().find("MuzzleFlash"));
    const Picture fired = shoot("fired.png");
    ASSERT_EQ(fired.width, 320);

    // The gun: dark metal over the lit wall, in the lower right quarter and nowhere else, before
    // and after the shot (its recoil moves it, so count pixels rather than match them).
    const Region lowerRight{160, 0, 320, 120};
    EXPECT_GT(changed(bare, ready, lowerRight, -90), 800) << "the held gun is drawn in the lower right";
    EXPECT_GT(changed(bare, fired, lowerRight, -90), 800) << "the gun is still in hand after the shot";
    for (const Region elsewhere : {Region{0, 120, 320, 240}, Region{0, 0, 160, 120}}) {
        EXPECT_LT(changed(bare, ready, elsewhere, -90), 20);
        EXPECT_LT(changed(bare, fired, elsewhere, -90), 20);
    }

    // The spark: white-hot specks where the hit point is seen, on wall that was plain before; the
    // far corner of the wall, beyond the reach of the spark's light, is as it was.
    const glm::ivec2 hit = onScreen(hitPoint);
    ASSERT_GE(hit.x, 6);
    ASSERT_LT(hit.x, 314);
    ASSERT_GE(hit.y, 6);
    ASSERT_LT(hit.y, 234);
    EXPECT_GE(changed(ready, fired, {hit.x - 6, hit.y - 6, hit.x + 7, hit.y + 7}, 150), 10)
        << "the spark is drawn at " << hit.x << "," << hit.y;
    int hottest = 0;
    for (int y = hit.y - 3; y <= hit.y + 3; ++y)
        for (int x = hit.x - 3; x <= hit.x + 3; ++x) hottest = std::max(hottest, brightness(fired.at(x, y)));
    EXPECT_GT(hottest, 680) << "near white at the middle of the spark";
    EXPECT_EQ(changed(ready, fired, {0, 200, 40, 240}, 30), 0);
    EXPECT_TRUE(errors().empty()) << errors().front();
}

}  // namespace
}  // namespace gm::test
