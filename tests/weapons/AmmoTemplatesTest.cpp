// The guns' ammunition in the level data: every Ammo template loads from the game's own assets
// folder, and each one, fired at a zombie, hurts it and leaves nothing behind once its effects
// have run their course.

#include <algorithm>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "host/audio/Audio.h"
#include "host/audio/AudioSource.h"
#include "host/level/LevelLibrary.h"
#include "weapons/BasicAmmoRayCast.h"
#include "weapons/BasicAmmoRigidBody.h"
#include "weapons/ProjectileFixture.h"

namespace gm::test {
namespace {

namespace fs = std::filesystem;
using UltraReal::WeaponSystem::UltraRealAmmoBase;

// These names are also parts of template names: "M4" stands for "AmmoM4" and "AmmoM4Upgraded", so
// the spelling must match the files in the assets folder.
const char* const kGuns[] = {"M9",        "SR9", "Deagle", "SMG",      "RPG", "Sniper",
                             "PlasmaGun", "M4",  "AK47",   "PizzaGun", "UMP", "FlareGun"};
// The guns whose shots hit through "ApplyDamage"; the flare gun's flares burn instead
// (FlareTemplatesTest).
const char* const kShootingGuns[] = {"M9",        "SR9", "Deagle", "SMG",      "RPG", "Sniper",
                                     "PlasmaGun", "M4",  "AK47",   "PizzaGun", "UMP"};

fs::path assetsDir() {
    // Starts from this source file's own path and climbs two folders from tests/weapons, so moving
    // the file to another depth means changing the "../../" as well.
    return fs::path(__FILE__).parent_path() / "../../assets";
}

class AmmoTemplatesTest : public ProjectileFixture {
protected:
    AmmoTemplatesTest() : assets_(assetsDir()) {
        AudioOptions options;
        options.headless = true;
        options.library = &assets_;  // the game's sounds become assets the level data may name
        audio_ = std::make_unique<Audio>(host(), std::move(options));
    }

    // A failed load is recorded with the library's message but does not end the test; the empty
    // reference is returned, and callers that go on to use it must check it first.
    TemplateRef load(const std::string& name) {
        std::string error;
        TemplateRef t = assets_.templateNamed(name, &error);
        EXPECT_TRUE(t) << error;
        return t;
    }
    // The damage of one hit of a template, read from a copy.
    float damageOf(const std::string& name) {
        // A template that fails to load counts as damage 0, which also fails the comparisons made
        // with it.
        TemplateRef t = load(name);
        if (!t) return 0;
        // The copy is made far below the scene and destroyed at once, before a frame can run it,
        // so reading the damage fires no shot.
        SceneObject* copy = t->instantiate(host(), {0, -100, 0}, {1, 0, 0, 0});
        const float damage = copy->getComponent<UltraRealAmmoBase>()->_damageAmount;
        host().destroyImmediate(copy);
        return damage;
    }

    // Declared before audio_, which keeps a pointer to it: members are destroyed in reverse order,
    // so the library outlives the audio that uses it.
    LevelLibrary assets_;
    std::unique_ptr<Audio> audio_;
};

TEST_F(AmmoTemplatesTest, EveryAmmoTemplateLoadsAndEachGunHasBoth) {
    std::set<std::string> found;
    for (const fs::directory_entry& e : fs::directory_iterator(assetsDir() / "templates")) {
        const std::string stem = e.path().stem().string();
        // rfind with position 0 matches only at the start of the name, so this keeps files that
        // begin with "Ammo" and end in ".json".
        if (stem.rfind("Ammo", 0) != 0 || e.path().extension() != ".json") continue;
        SCOPED_TRACE(stem);
        found.insert(stem);
        load(stem);
    }
    // The loop above loads whatever the folder holds; this one asks the opposite question, so a
    // gun whose file is absent fails by name instead of going unnoticed.
    for (const std::string gun : kGuns)
        for (const std::string& name : {"Ammo" + gun, "Ammo" + gun + "Upgraded"})
            EXPECT_TRUE(found.count(name)) << name;
}

TEST_F(AmmoTemplatesTest, UpgradedAmmunitionHitsHarder) {
    for (const std::string gun : kShootingGuns) {
        SCOPED_TRACE(gun);
        const float ordinary = damageOf("Ammo" + gun);
        // Rules out a harmless ordinary shot, against which any positive upgraded damage would
        // pass the next check.
        EXPECT_GT(ordinary, 0);
        EXPECT_GT(damageOf("Ammo" + gun + "Upgraded"), ordinary);
    }
}

TEST_F(AmmoTemplatesTest, RocketsCarryARayAndABodyAndTheRocketTag) {
    for (const char* name : {"AmmoRPG", "AmmoRPGUpgraded"}) {
        SCOPED_TRACE(name);
        TemplateRef t = load(name);
        ASSERT_TRUE(t);
        SceneObject* rocket = t->instantiate(host(), {0, -100, 0}, {1, 0, 0, 0});
        EXPECT_EQ(rocket->tag(), "rocket");
        auto* ray = rocket->getComponent<BasicAmmoRayCast>();
        ASSERT_NE(ray, nullptr);
        EXPECT_TRUE(ray->isRPG);
        EXPECT_NE(rocket->getComponent<BasicAmmoRigidBody>(), nullptr);
        EXPECT_EQ(static_cast<UltraRealAmmoBase*>(ray), rocket->getComponent<UltraRealAmmoBase>())
            << "the ray comes first: the gun takes the fire sound and flash from it";
        host().destroyImmediate(rocket);
    }
}

TEST_F(AmmoTemplatesTest, EachShotFiredAtAZombieHurtsItAndLeavesNothingBehind) {
    floor();
    // Counted after the floor is made, so the floor is part of the baseline and everything made
    // per shot has to be gone again at the end.
    const std::size_t before = host().objectCount();
    float x = -18;
    for (const std::string gun : kShootingGuns) {
        for (const std::string& name : {"Ammo" + gun, "Ammo" + gun + "Upgraded"}) {
            SCOPED_TRACE(name);
            const TemplateRef ammo = load(name);
            ASSERT_TRUE(ammo);
            // The 22 shots run from x = -16.5 to x = 15. Zombies 0.8 wide at 1.5 spacing leave 0.7
            // between neighbours.
            x += 1.5f;  // each shot in its own lane, 4 m from its zombie
            DamageRecorder& zombie = target("Zombie", "Ghoul", {x, 1, 4}, 1000, {0.8f, 2, 0.8f});
            SceneObject& gun = make("Gun");
            gun.transform().setPosition({x, 1.2f, 0});
            auto& source = add<AudioSource>(gun);
            source.playOnAwake = false;
            SceneObject& muzzle = make("Muzzle", &gun);
            muzzle.transform().setLocalPosition({0, 0, 0.4f});
            SceneObject& ejector = make("Ejector", &gun);
            ejector.transform().setLocalPosition({0.1f, 0.05f, 0.1f});
            ejector.transform().setLocalEulerAngles({0, 90, 0});  // casings fly out to the right
            // Forgets the sounds of earlier shots, so the check for the fire sound can be met only
            // by this one.
            audio_->clearPlayed();

            UltraRealAmmoBase* shot = UltraRealAmmoBase::SpawnAmmo(host(), ammo, &muzzle.transform(),
                                                                   &ejector.transform(), 100, 1, 0, &source);
            ASSERT_NE(shot, nullptr);
            // Damage and sound name are copied now because the shot may already be destroyed once
            // the second below has passed.
            const float damage = shot->_damageAmount;
            const std::string fireSound = shot->_fireSound.name;
            EXPECT_FALSE(fireSound.empty());
            EXPECT_TRUE(std::any_of(audio_->played().begin(), audio_->played().end(),
                                    [&](const Audio::Played& p) { return p.clip == fireSound; }));
            step(1);
            EXPECT_FALSE(zombie.damages.empty()) << "the shot reached the zombie";
            // The number of hits is left open, but each must deal exactly the damage the template
            // gave the shot.
            for (float d : zombie.damages) EXPECT_FLOAT_EQ(d, damage);
            // The muzzle and ejector are the gun's children and go with it; left behind, they
            // would show up in the final object count.
            host().destroy(&gun);
            host().destroy(&zombie.object());
        }
    }
    step(8);  // the longest lifetime of a shot, a casing or an effect
    EXPECT_EQ(host().objectCount(), before);
    EXPECT_TRUE(errors().empty());
}

}  // namespace
}  // namespace gm::test
