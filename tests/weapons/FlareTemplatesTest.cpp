// The flare gun and its flares as the level data makes them: the gun fires a lit flare that flies,
// burns the zombie it reaches by 10 and lights the spot; the upgraded flare burns longer.

#include <gmock/gmock.h>

#include <filesystem>
#include <memory>
#include <string>

#include "host/anim/Animation.h"
#include "host/audio/Audio.h"
#include "host/level/LevelLibrary.h"
#include "host/level/Template.h"
#include "host/render/Light.h"
#include "weapons/BasicInputExample.h"
#include "weapons/ProjectileFixture.h"
#include "weapons/flarebullet.h"
#include "weapons/flaregun.h"
#include "weapons/flareround.h"

namespace gm::test {
namespace {

namespace fs = std::filesystem;

// Loads the real gun and flare templates from the assets folder and plays them through: a gun is
// hung under a camera, fired, and the host is stepped while the flare flies, burns and goes. The
// tests find the flare and its burst by object name, so those of one shot must be gone before the
// next is looked up. The flag for a busy gun is static and outlives each test, so the fixture
// clears it at both ends.
class FlareTemplatesTest : public ProjectileFixture {
protected:
    // The folder is found from this source's own path, two levels above tests/weapons.
    FlareTemplatesTest() : assets_(fs::path(__FILE__).parent_path() / "../../assets") {
        AudioOptions options;
        options.headless = true;
        // Audio is given a pointer to the library. Members are destroyed in reverse order, so
        // assets_ has to stay declared before audio_ to outlive it.
        options.library = &assets_;  // the game's sounds are names the level data may use
        audio_ = std::make_unique<Audio>(host(), std::move(options));
        BasicLauncher::reloading = false;
    }
    ~FlareTemplatesTest() override { BasicLauncher::reloading = false; }

    TemplateRef load(const std::string& name) {
        std::string error;
        TemplateRef t = assets_.templateNamed(name, &error);
        // An ASSERT cannot be used in a function that returns a value, so a failed load is
        // reported here and the empty reference still goes back to the caller.
        EXPECT_TRUE(t) << error;
        return t;
    }
    // The flare gun held at eye height over (x, 0, 0), looking along +z, its first frame run.
    flaregun& heldGun(float x = 0) {
        SceneObject& camera = make("PlayerController");
        camera.transform().setPosition({x, 1.6f, 0});
        SceneObject* gun = load("GunFlareGun")->instantiateAll(host(), &camera).at(0);
        // The template leaves this gun inactive, as a gun not in the hand, so it must be switched
        // on before its first frame can run.
        gun->setActive(true);
        frames(1);
        return *gun->getComponent<flaregun>();
    }

    LevelLibrary assets_;
    std::unique_ptr<Audio> audio_;
};

TEST_F(FlareTemplatesTest, TheGunIsTheFlareGunLoadedWithOneAndThreeSpare) {
    flaregun& g = heldGun();
    // The lookup by base class also finds the flaregun, so a plain launcher beside it would make
    // this two.
    EXPECT_EQ(g.object().getComponents<BasicLauncher>().size(), 1u) << "one gun component on the object";
    EXPECT_EQ(g._ammoCount, 1);
    EXPECT_EQ(g.ExtraAmmo, 3);
    ASSERT_TRUE(g._ammo);
    EXPECT_EQ(g._ammo->name(), "AmmoFlareGun");
    ASSERT_TRUE(g.upgradeammo);
    EXPECT_EQ(g.upgradeammo->name(), "AmmoFlareGunUpgraded");
    auto* clips = g.object().getComponent<Animation>();
    ASSERT_TRUE(clips);
    for (const char* clip : {"Shoot", "Reload", "noAmmo"}) EXPECT_TRUE(clips->play(clip)) << clip;
    EXPECT_THAT(errors(), ::testing::IsEmpty());
}

TEST_F(FlareTemplatesTest, AReloadLeavesTheSightsAsWithEveryGun) {
    flaregun& g = heldGun();
    auto* controls = g.object().getComponent<BasicInputExample>();
    ASSERT_TRUE(controls);
    g.Fire();
    // The shot empties the gun, and the wait lets its clip run out; a reload is refused while the
    // gun is loaded or a clip plays.
    step(0.5);
    controls->LookDownGunSights();
    ASSERT_TRUE(controls->LookDownSights->activeSelf());
    g.ReloadActive();
    EXPECT_EQ(g._ammoCount, 1);
    EXPECT_FALSE(controls->LookDownSights->activeSelf());
    EXPECT_TRUE(controls->Gun->activeSelf()) << "the hip view is back";
}

TEST_F(FlareTemplatesTest, AFiredFlareBurnsTheZombieItReachesAndLightsTheSpot) {
    struct Case {
        const char* what;
        bool upgraded;
        float burnSeconds;
    };
    floor();
    float lane = -4;  // each shot in a lane of its own
    for (const Case& c : {Case{"flare", false, 9}, Case{"upgraded flare", true, 14}}) {
        SCOPED_TRACE(c.what);
        lane += 4;
        DamageRecorder& zombie = target("Zombie", "Ghoul", {lane, 0.95f, 7}, 12, {0.7f, 1.9f, 0.7f});
        add<RigidBody>(zombie.object()).isKinematic = true;
        flaregun& g = heldGun(lane);
        // Upgraded before the shot, since the flare is made from whichever ammunition the gun
        // holds when it fires.
        if (c.upgraded) g.Upgrade();
        g.Fire();
        const std::string name = c.upgraded ? "AmmoFlareGunUpgraded" : "AmmoFlareGun";
        SceneObject* flare = host().find(name);
        ASSERT_TRUE(flare);
        EXPECT_FLOAT_EQ(flare->getComponent<flarebullet>()->flareTimer, c.burnSeconds);
        ASSERT_TRUE(flare->getComponent<Light>());
        // Time enough to cover the 7 m to the zombie; 12 health less the burn of 10 leaves 2.
        step(1.0);
        EXPECT_FLOAT_EQ(zombie.Health(), 2) << "burned by 10";
        EXPECT_THAT(zombie.damages, ::testing::IsEmpty());
        SceneObject* burst = host().find("Burst");
        ASSERT_TRUE(burst);
        EXPECT_TRUE(burst->activeInHierarchy());
        EXPECT_EQ(burst->parent(), nullptr) << "left burning on the spot";
        EXPECT_LT(glm::distance(burst->transform().position(), zombie.object().transform().position()), 1.5f);
        // The burn fell within the first second, so four seconds after the shot its three seconds
        // are over, whichever frame it came in.
        step(3.0);
        EXPECT_FALSE(host().find(name)) << "the flare goes 3 s after the burn";
        EXPECT_FALSE(host().find("Burst")) << "and its burst with it";
    }
    EXPECT_THAT(errors(), ::testing::IsEmpty());
}

TEST_F(FlareTemplatesTest, AFlareThatMeetsNoZombieStandsBurningOnTheGroundAndIsGoneAtTenSeconds) {
    floor();
    flaregun& g = heldGun();
    g.Fire();
    const double fired = clock().time();
    // Long enough for the flare to land and come to rest, yet well inside its nine seconds of
    // burning.
    step(4);
    SceneObject* flare = host().find("AmmoFlareGun");
    ASSERT_TRUE(flare);
    EXPECT_NEAR(flare->transform().position().y, 0.64f, 0.05f) << "standing on its stick, head and light up";
    EXPECT_LT(glm::length(flare->getComponent<RigidBody>()->velocity()), 0.1f) << "at rest where it fell";
    EXPECT_GT(flare->transform().position().z, 5) << "some way ahead";
    EXPECT_TRUE(flare->getComponent<flarebullet>()->burning);
    // Measured from the shot, so the two checks fall at about 9.9 s and 10.1 s, either side of the
    // end.
    step(fired + 9.9 - clock().time());
    EXPECT_TRUE(host().find("AmmoFlareGun"));
    step(0.2);
    EXPECT_FALSE(host().find("AmmoFlareGun"));
    // Without a burn no child was detached, so the stick has to go together with the flare.
    EXPECT_FALSE(host().find("Stick")) << "nothing of it stays";
}

}  // namespace
}  // namespace gm::test
