// The twelve gun templates of the level: each loads, has its own character (magazine, delays,
// heavy reserve, sniper), its transforms wired inside itself and in front of the camera, the
// animator states the gun plays, and fires its own ammunition.

#include <gmock/gmock.h>

#include <filesystem>
#include <string>

#include "fixtures/HostFixture.h"
#include "host/anim/Animation.h"
#include "host/anim/Animator.h"
#include "host/audio/Audio.h"
#include "host/audio/AudioSource.h"
#include "host/level/LevelLibrary.h"
#include "host/level/Template.h"
#include "host/render/MeshFilter.h"
#include "weapons/BasicLauncher.h"
#include "weapons/flaregun.h"

namespace gm::test {
namespace {

namespace fs = std::filesystem;

struct GunCharacter {
    const char* name;
    std::int32_t magazine;         // also the count at which its magazine counts as full
    float shotDelay, reloadDelay;  // the flare gun has no shot delay: it fires once per pull
    std::int32_t heavyReserve;
    bool sniper;
};

const GunCharacter kGuns[] = {
    {"M9", 17, 0.25f, 1.2f, 10, false},        {"SR9", 17, 0.2f, 1.1f, 10, false},
    {"Deagle", 9, 0.45f, 1.5f, 10, false},     {"SMG", 15, 0.1f, 1.5f, 10, false},
    {"RPG", 1, 1.5f, 2.4f, 6, false},          {"Sniper", 5, 1.2f, 2.0f, 10, true},
    {"PlasmaGun", 20, 0.15f, 1.8f, 10, false}, {"M4", 30, 0.11f, 1.8f, 10, false},
    {"AK47", 30, 0.12f, 2.0f, 10, false},      {"PizzaGun", 1, 0.8f, 2.2f, 12, false},
    {"UMP", 32, 0.1f, 1.6f, 10, false},        {"FlareGun", 1, 0, 1.5f, 10, false},
};

class GunTemplatesTest : public HostFixture {
protected:
    GunTemplatesTest()
        : library_(fs::path(__FILE__).parent_path() / "../../assets"), audio_(host(), options()) {
        camera_ = &make("PlayerController");
        camera_->transform().setPosition({4, 1.7f, -3});  // anywhere: the guns go with the camera
    }

    AudioOptions options() {
        AudioOptions o;
        o.headless = true;
        o.library = &library_;  // the game's sounds are names the level data may use
        return o;
    }

    // Where an object of the gun is in the camera's frame (metres; +z ahead, +y up, +x right).
    glm::vec3 seen(const ObjectRef& o) const {
        return camera_->transform().inverseTransformPoint(o->transform().position());
    }

    LevelLibrary library_;
    Audio audio_;
    SceneObject* camera_ = nullptr;
};

TEST_F(GunTemplatesTest, EveryGunLoadsWithItsOwnCharacter) {
    for (const GunCharacter& c : kGuns) {
        SCOPED_TRACE(c.name);
        std::string error;
        TemplateRef t = library_.templateNamed(std::string("Gun") + c.name, &error);
        ASSERT_TRUE(t) << error;
        std::vector<SceneObject*> roots = t->instantiateAll(host(), camera_);
        ASSERT_EQ(roots.size(), 1u);
        SceneObject& gun = *roots[0];
        EXPECT_EQ(gun.name(), c.name);
        const bool held = std::string(c.name) == "M9";
        EXPECT_EQ(gun.tag(), held ? "CurrentGun" : "Gun");
        EXPECT_EQ(gun.activeSelf(), held);

        auto* l = gun.getComponent<BasicLauncher>();
        ASSERT_TRUE(l);
        EXPECT_EQ(l->_magazineSize, c.magazine)
            << "the template's fields named with a leading _ must reach the gun";
        // The flare gun's own trigger, clips and shot are FlareTemplatesTest's.
        const bool flare = dynamic_cast<flaregun*>(l) != nullptr;
        if (!flare) {
            EXPECT_FLOAT_EQ(l->_shotDelay, c.shotDelay);
        }
        EXPECT_FLOAT_EQ(l->_reloadDelay, c.reloadDelay);
        EXPECT_EQ(l->HeavyExtraAmmo, c.heavyReserve);
        EXPECT_EQ(l->isSniper, c.sniper);
        ASSERT_TRUE(l->_ammo);
        EXPECT_EQ(l->_ammo->name(), std::string("Ammo") + c.name);
        ASSERT_TRUE(l->upgradeammo);
        EXPECT_EQ(l->upgradeammo->name(), std::string("Ammo") + c.name + "Upgraded");
        EXPECT_EQ(l->_reloadSound.name, "reload");
        EXPECT_EQ(l->_missfireSound.name, "empty_click");
        ASSERT_TRUE(l->_audioSource);
        EXPECT_EQ(&l->_audioSource->object(), &gun);
        if (flare) {
            EXPECT_TRUE(gun.getComponent<Animation>())
                << "the flare gun plays its clips on the legacy player";
        } else {
            ASSERT_TRUE(l->_animator);
            EXPECT_EQ(&l->_animator->object(), &gun);
        }

        // Every transform the gun uses is its own, and each muzzle sits in view, past the near plane.
        for (const ObjectRef* o :
             {&l->MotionPivot, &l->PlaceHolder, &l->Muzzle2, &l->MuzzlePlaceholder, &l->Ejector2,
              &l->EjectorPlaceholder, &l->_ejectorTransform, &l->_muzzleTransform}) {
            ASSERT_TRUE(*o);
            EXPECT_TRUE((*o)->isChildOf(gun)) << (*o)->name();
        }
        for (const ObjectRef* muzzle : {&l->MuzzlePlaceholder, &l->Muzzle2}) {
            const glm::vec3 at = seen(*muzzle);
            EXPECT_GT(at.z, 0.3f) << (*muzzle)->name();
            EXPECT_LT(std::abs(at.x), at.z * 0.6f) << (*muzzle)->name();
            EXPECT_LT(std::abs(at.y), at.z * 0.58f) << (*muzzle)->name();
        }
        EXPECT_NEAR(seen(l->Muzzle2).x, 0, 1e-5) << "aimed shots leave along the line of sight";
        EXPECT_NEAR(seen(l->Muzzle2).y, 0, 1e-5);

        // The hip and sight views are models under the arms, with the sight view put away until the
        // player aims.
        SceneObject* arms = l->MotionPivot->findChild("Arms");
        ASSERT_TRUE(arms);
        for (const char* view : {"Hip", "Sights"}) {
            SceneObject* v = arms->findChild(view);
            ASSERT_TRUE(v) << view;
            EXPECT_GE(v->childCount(), 5u) << view;
            EXPECT_TRUE(v->child(0)->getComponent<MeshFilter>()) << view;
        }
        EXPECT_TRUE(arms->findChild("Hip")->activeSelf());
        EXPECT_FALSE(arms->findChild("Sights")->activeSelf());

        // Shown, it starts full, plays its states and fires its own ammunition from the muzzle.
        gun.setActive(true);
        frames(1);
        EXPECT_EQ(l->_ammoCount, c.magazine);
        if (!flare) {
            EXPECT_TRUE(l->_animator->play("Reload"));
        }
        l->Fire();
        if (!flare) {
            EXPECT_EQ(l->_animator->currentState(), "Fire");
        }
        EXPECT_EQ(l->_ammoCount, c.magazine - 1);
        SceneObject* shot = host().find(std::string("Ammo") + c.name);
        ASSERT_TRUE(shot);
        EXPECT_NEAR(glm::distance(shot->transform().position(), l->_muzzleTransform->transform().position()),
                    0, 1e-4);
        host().destroyImmediate(shot);
        host().destroyImmediate(&gun);
        BasicLauncher::reloading = false;
    }
    EXPECT_THAT(errors(), ::testing::IsEmpty());
}

}  // namespace
}  // namespace gm::test
