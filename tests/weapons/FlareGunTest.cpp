// The flare gun in the hand: one flare loaded at most, R loads a spare into an empty gun, each pull
// of the trigger fires one flare along the barrel, an empty gun clicks, and nothing happens while one
// of its clips plays. The counts are the launcher's, so the HUD shows them.

#include <gmock/gmock.h>

#include <algorithm>
#include <string>
#include <vector>

#include "host/anim/Animation.h"
#include "host/audio/Audio.h"
#include "host/ui/Text.h"
#include "weapons/ProjectileFixture.h"
#include "weapons/flaregun.h"

namespace gm::test {
namespace {

// A flare gun as the level data makes one: its clips, its sounds and a barrel 0.5 m ahead.
constexpr const char* kGun = R"({"object": {"name": "FlareGun", "components": [
  {"type": "AudioSource", "fields": {"playOnAwake": false}},
  {"type": "Animation", "fields": {"playAutomatically": false}},
  {"type": "AnimationClip", "fields": {"name": "Shoot", "length": 0.3, "targets": ["Pivot", "Pivot"],
    "times": [0, 0.3], "positions": [[0, 0, 0], [0, 0, 0]], "rotations": [[0, 0, 0], [-10, 0, 0]]}},
  {"type": "AnimationClip", "fields": {"name": "Reload", "length": 1.5, "targets": ["Pivot", "Pivot"],
    "times": [0, 1.5], "positions": [[0, 0, 0], [0, 0, 0]], "rotations": [[0, 0, 0], [20, 0, 0]]}},
  {"type": "AnimationClip", "fields": {"name": "noAmmo", "length": 0.25, "targets": ["Pivot", "Pivot"],
    "times": [0, 0.25], "positions": [[0, 0, 0], [0, 0, 0]], "rotations": [[0, 0, 0], [-4, 0, 0]]}},
  {"type": "flaregun", "fields": {"barrelEnd": {"ref": "muzzle"}, "flareShotSound": {"sound": "pistol_shot"},
    "noAmmoSound": {"sound": "empty_click"}, "reloadSound": {"sound": "reload"}, "_reloadDelay": 1.5}}],
  "children": [{"name": "Pivot"}, {"id": "muzzle", "name": "Muzzle", "position": [0, 0, 0.5]}]}})";

class FlareGunTest : public ProjectileFixture {
protected:
    FlareGunTest() : audio_(host(), silent(library_)) {
        std::string error;
        gunTemplate_ = library_.parseTemplate(kGun, "FlareGun.json", &error);
        EXPECT_TRUE(gunTemplate_) << error;
        flare_ = library_.parseTemplate(R"({"object": {"name": "Flare", "components": [
            {"type": "SphereCollider", "fields": {"radius": 0.05}},
            {"type": "RigidBody", "fields": {"useGravity": false}}]}})",
                                        "Flare.json", &error);
        EXPECT_TRUE(flare_) << error;
        BasicLauncher::reloading = false;
    }
    ~FlareGunTest() override { BasicLauncher::reloading = false; }

    // Sound without a device; the game's sounds become names the gun's level data may use.
    static AudioOptions silent(LevelLibrary& library) {
        AudioOptions o;
        o.headless = true;
        o.library = &library;
        return o;
    }

    // The gun with these counts, its first frame run; the HUD text shows its counts.
    flaregun& makeGun(std::int32_t loaded, std::int32_t spare) {
        SceneObject* gun = gunTemplate_->instantiate(host(), {0, 1, 0}, {1, 0, 0, 0});
        auto* g = gun->getComponent<flaregun>();
        g->_ammoCount = loaded;
        g->ExtraAmmo = spare;
        g->_ammo = flare_;
        g->muzzleParticles = spark_;
        g->ammotext = &makeWith<Text>("AmmoText");
        frames(1);
        return *g;
    }
    int soundsPlayed(const std::string& clip) const {
        return static_cast<int>(std::count_if(audio_.played().begin(), audio_.played().end(),
                                              [&](const Audio::Played& p) { return p.clip == clip; }));
    }
    static std::string counts(const flaregun& g) { return g.ammotext->text; }
    static Animation& clips(const flaregun& g) { return *g.object().getComponent<Animation>(); }
    // Lets every clip of the gun run out.
    void waitForClips(const flaregun& g) {
        while (clips(g).isPlaying()) frames(1);
    }

    Audio audio_;
    TemplateRef gunTemplate_;
    TemplateRef flare_;
    TemplateRef spark_ = effect("Spark");
};

TEST_F(FlareGunTest, StartsWithTheLevelDatasCountsNotAFullMagazine) {
    const flaregun& empty = makeGun(0, 3);
    EXPECT_EQ(empty._ammoCount, 0);
    EXPECT_EQ(empty.ExtraAmmo, 3);
    EXPECT_EQ(counts(empty), "0|3");
    EXPECT_EQ(flaregun()._ammoCount, 0) << "a flare gun the level data says nothing about comes empty";
    EXPECT_EQ(flaregun().ExtraAmmo, 3) << "with three spare";
}

TEST_F(FlareGunTest, AnEmptyGunClicksAndRLoadsOneFlareOnlyIntoAnEmptyGun) {
    flaregun& g = makeGun(0, 3);
    g.Fire();
    EXPECT_TRUE(clips(g).isPlaying("noAmmo"));
    EXPECT_EQ(soundsPlayed("empty_click"), 1);
    EXPECT_EQ(count("Flare"), 0);
    waitForClips(g);

    g.ReloadActive();  // the R key and the touch reload button, through the weapon controls
    EXPECT_EQ(g._ammoCount, 1);
    EXPECT_EQ(g.ExtraAmmo, 2);
    EXPECT_EQ(counts(g), "1|2");
    EXPECT_TRUE(clips(g).isPlaying("Reload"));
    EXPECT_EQ(soundsPlayed("reload"), 1);
    waitForClips(g);

    g.ReloadActive();
    EXPECT_EQ(g._ammoCount, 1) << "one flare at a time";
    EXPECT_EQ(g.ExtraAmmo, 2);
    EXPECT_EQ(soundsPlayed("reload"), 1);
}

TEST_F(FlareGunTest, WhatATriggerPullOrReloadDoesByCountsAndClip) {
    enum class Act { Pull, Reload };
    struct Case {
        const char* what;
        std::int32_t loaded, spare;
        bool clipPlaying;
        Act act;
        std::int32_t loadedAfter, spareAfter;
        int flares;
    };
    const Case cases[] = {
        {"a pull fires the loaded flare", 1, 3, false, Act::Pull, 0, 3, 1},
        {"a pull on an empty gun fires nothing", 0, 3, false, Act::Pull, 0, 3, 0},
        {"no pull while a clip plays", 1, 3, true, Act::Pull, 1, 3, 0},
        {"a reload loads an empty gun", 0, 3, false, Act::Reload, 1, 2, 0},
        {"no reload into a loaded gun", 1, 3, false, Act::Reload, 1, 3, 0},
        {"no reload without a spare", 0, 0, false, Act::Reload, 0, 0, 0},
        {"no reload while a clip plays", 0, 3, true, Act::Reload, 0, 3, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        flaregun& g = makeGun(c.loaded, c.spare);
        if (c.clipPlaying) clips(g).play("Shoot");
        if (c.act == Act::Pull) {
            g.Fire();
        } else {
            g.Reload();
        }
        EXPECT_EQ(g._ammoCount, c.loadedAfter);
        EXPECT_EQ(g.ExtraAmmo, c.spareAfter);
        EXPECT_EQ(count("Flare"), c.flares);
        EXPECT_EQ(counts(g), std::to_string(c.loadedAfter) + "|" + std::to_string(c.spareAfter));
        for (SceneObject* o : named("Flare")) host().destroyImmediate(o);
        host().destroyImmediate(&g.object());
        BasicLauncher::reloading = false;
    }
}

TEST_F(FlareGunTest, OnePullFiresOneFlareHoweverLongTheTriggerIsHeld) {
    flaregun& g = makeGun(1, 3);
    // The weapon controls ask every frame the trigger is held, twice in a frame when the mouse and
    // the on-screen button are both down; the gun is loaded again half-way through the pull.
    for (int frame = 0; frame < 150; ++frame) {
        g.Fire();
        g.Fire();
        if (frame == 20) g.Reload();
        frames(1);
    }
    EXPECT_EQ(count("Flare"), 1);
    EXPECT_EQ(g._ammoCount, 1) << "the reload went in; the held trigger did not fire it";

    frames(1);  // let go for a frame
    g.Fire();
    EXPECT_EQ(count("Flare"), 2) << "a new pull fires";
    EXPECT_EQ(soundsPlayed("pistol_shot"), 2);
}

TEST_F(FlareGunTest, TheFlareLeavesTheBarrelAlongItsForwardPushedByBulletSpeed) {
    flaregun& g = makeGun(1, 3);
    g.object().transform().setEulerAngles({0, 90, 0});  // the barrel points along +x
    g.bulletSpeed = 500;
    g.Fire();
    std::vector<SceneObject*> flares = named("Flare");
    ASSERT_EQ(flares.size(), 1u);
    const glm::vec3 barrel = g._muzzleTransform->transform().position();
    EXPECT_NEAR(glm::distance(flares[0]->transform().position(), barrel), 0, 1e-4);
    EXPECT_NEAR(glm::distance(named("Spark").at(0)->transform().position(), barrel), 0, 1e-4)
        << "the muzzle effect at the barrel's end";
    frames(2);
    const glm::vec3 v = flares[0]->getComponent<RigidBody>()->velocity();
    EXPECT_NEAR(v.x, 500 * 0.02f / 1, 0.01f) << "a plain force over one fixed step on 1 kg";
    EXPECT_NEAR(v.z, 0, 0.01f);
}

TEST_F(FlareGunTest, ShotAndReloadKeepTheGunsBusyAsEveryGunDoes) {
    flaregun& g = makeGun(1, 3);
    g.Fire();
    EXPECT_TRUE(BasicLauncher::reloading) << "no weapon switch in the middle of a shot";
    step(0.4);
    EXPECT_FALSE(BasicLauncher::reloading);
    waitForClips(g);
    g.Reload();
    EXPECT_TRUE(BasicLauncher::reloading);
    step(1.4);
    EXPECT_TRUE(BasicLauncher::reloading);
    step(0.2);
    EXPECT_FALSE(BasicLauncher::reloading);
}

TEST_F(FlareGunTest, BoughtFlaresAndTheUpgradeReachTheFlareGun) {
    flaregun& g = makeGun(0, 3);
    g.BuyAmmo();
    EXPECT_EQ(g.ExtraAmmo, 123) << "the booths and the box sell spare flares";
    EXPECT_EQ(counts(g), "0|123");
    const TemplateRef hotter =
        library_.parseTemplate(R"({"object": {"name": "HotFlare"}})", "Hot.json", nullptr);
    g.upgradeammo = hotter;
    g.Upgrade();
    g.Reload();
    waitForClips(g);
    g.Fire();
    EXPECT_EQ(count("HotFlare"), 1) << "the upgraded gun fires the upgraded flare";
    EXPECT_EQ(count("Flare"), 0);
}

}  // namespace
}  // namespace gm::test
