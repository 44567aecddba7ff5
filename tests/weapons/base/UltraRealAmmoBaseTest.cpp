// The ammunition base: what one shot makes (projectile, turned by the spread; shell casing and
// its push; muzzle flash; fire sound), with the draws in their order, and what a hit does.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <string>
#include <vector>

#include "fixtures/HostFixture.h"
#include "host/audio/Audio.h"
#include "host/audio/AudioSource.h"
#include "host/level/LevelLibrary.h"
#include "host/physics/BoxCollider.h"
#include "host/physics/PhysicsWorld.h"
#include "host/physics/RigidBody.h"
#include "weapons/base/UltraRealAmmoBase.h"
#include "weapons/base/UltraRealDamageBase.h"

namespace gm::test {
namespace {

namespace fs = std::filesystem;
using UltraReal::WeaponSystem::UltraRealAmmoBase;
using UltraReal::WeaponSystem::UltraRealDamageBase;

// The casing's body: 2 kg, a sphere of 0.5 m (inertia 0.4 m r² = 0.2 kg·m² about every axis),
// floating and undamped, so one fixed step turns a force F into a velocity F·0.02/2 and a torque T
// into a spin T·0.02/0.2.
constexpr float kCasingMass = 2;
constexpr float kCasingInertia = 0.2f;
// The time one frame of the fixture advances, which is also one physics step, so frames(1) applies
// a push exactly once.
constexpr float kStep = 0.02f;

// The mass and radius here must agree with the constants above, since the expected speeds are
// worked out from those.
const char* kCasing = R"({"object": {"name": "Casing", "components": [
    {"type": "UltraReal.WeaponSystem.UltraRealShellCasingBase"},
    {"type": "RigidBody", "fields": {"mass": 2, "useGravity": false, "drag": 0, "angularDrag": 0}},
    {"type": "SphereCollider", "fields": {"radius": 0.5}}]}})";
// Has the same object name as the full casing, so named("Casing") finds either kind. Only the
// template files are told apart by name.
const char* kBareCasing = R"({"object": {"name": "Casing", "components": [
    {"type": "UltraReal.WeaponSystem.UltraRealShellCasingBase"}]}})";
const char* kFlash = R"({"object": {"name": "Flash"}})";
const char* kHit = R"({"object": {"name": "Spark"}})";

// An ammunition template; `fields` adds to the damage amount of 7.
std::string ammoText(const std::string& fields) {
    // With no extra fields the comma is left out as well, because a trailing comma would not be
    // valid JSON. The empty text therefore gives ammunition with a damage amount and nothing to
    // spawn or play.
    return R"({"object": {"name": "Bullet", "components": [{"type": "UltraReal.WeaponSystem.UltraRealAmmoBase",
        "fields": {"_damageAmount": 7)" +
           (fields.empty() ? "" : ", " + fields) + "}}]}}";
}
// The names are those of the template files and the sound clip the fixture's constructor sets up;
// renaming one there breaks the reference here.
const std::string kFull = R"("_fireSound": {"sound": "bang"}, "_shellCasing": {"template": "Casing"},
    "_muzzleFlashTemplate": {"template": "Flash"}, "_hitTemplate": {"template": "Spark"})";

// The turn from the muzzle to the projectile, as a signed angle about the world x axis, and how far
// its axis strays from that axis (0 when it is a pure turn about world x).
struct Turn {
    float degreesAboutX;
    float offAxis;
};
// Multiplying by the inverse on the right gives the turn in world axes. A quaternion and its
// negative are the same turn, so the sign is flipped to keep w positive. For 2 degrees about x, w
// is cos 1° and x is sin 1°; atan2 gives 1 degree, and doubling it gives 2. Without the flip the
// negated form would read as -358.
Turn turnBetween(glm::quat muzzle, glm::quat projectile) {
    const glm::quat d = projectile * glm::inverse(muzzle);
    const glm::vec3 v(d.x, d.y, d.z);
    const float sign = d.w < 0 ? -1.0f : 1.0f;
    return {glm::degrees(2 * std::atan2(sign * v.x, sign * d.w)), glm::length(glm::vec2(v.y, v.z))};
}

// Fires real ammunition templates from a gun with a muzzle, an ejector and a sound source, in a
// host with physics and with audio that records what it plays. Tests force the host's random draws
// to fix the result of a shot, and find what it made by object name.
class UltraRealAmmoBaseTest : public HostFixture {
protected:
    UltraRealAmmoBaseTest() {
        fs::create_directories(dir_ / "templates");
        writeTemplate("Casing", kCasing);
        writeTemplate("BareCasing", kBareCasing);
        writeTemplate("Flash", kFlash);
        writeTemplate("Spark", kHit);

        AudioOptions options;
        options.headless = true;
        options.synthesizeSounds = false;
        options.library = &library_;
        audio_ = std::make_unique<Audio>(host(), std::move(options));
        auto bang = std::make_shared<AudioClip>();
        bang->name = "bang";
        bang->sampleRate = 1000;
        // 100 samples at 1000 a second make a clip of a tenth of a second.
        bang->samples.assign(100, 1000);
        audio_->addClip(bang);

        // A gun turned well away from the world axes, so that its own axes tell from the world's.
        gun_ = &make("Gun");
        gun_->transform().setPosition({3, 1.5f, -2});
        gun_->transform().setEulerAngles({15, 70, 5});
        source_ = &add<AudioSource>(*gun_);
        // The source must not start by itself, so that the list of played sounds holds nothing but
        // what a shot put there.
        source_->playOnAwake = false;
        // Muzzle and ejector have different offsets and turns, both relative to the gun, so a part
        // made at the wrong one of the two shows up in the position and rotation checks.
        muzzle_ = &make("Muzzle", gun_);
        muzzle_->transform().setLocalPosition({0, 0.1f, 0.6f});
        muzzle_->transform().setLocalEulerAngles({-5, 10, 0});
        ejector_ = &make("Ejector", gun_);
        ejector_->transform().setLocalPosition({0.1f, 0.05f, 0.2f});
        ejector_->transform().setLocalEulerAngles({0, 90, 30});
    }
    // The audio was given a pointer to library_, so it goes while the library still exists. The
    // template directory is removed after it.
    ~UltraRealAmmoBaseTest() override {
        audio_.reset();
        fs::remove_all(dir_);
    }

    void writeTemplate(const std::string& name, const std::string& text) {
        // The stream is a temporary, so the file is written out and closed by the end of this
        // statement and is complete when the library reads it.
        std::ofstream(dir_ / "templates" / (name + ".json")) << text;
    }
    // The ammunition itself is parsed from text on each call, while the casing, flash and spark it
    // names come from the files in the template directory.
    TemplateRef ammo(const std::string& fields = kFull) {
        std::string error;
        TemplateRef t = library_.parseTemplate(ammoText(fields), "Bullet.json", &error);
        EXPECT_TRUE(t) << error;
        return t;
    }
    // Takes the spread early because tests vary it most; SpawnAmmo wants it after force and
    // torque. The defaults of 10 and 4 are the F and T behind the ranges in the casing test.
    UltraRealAmmoBase* fire(const TemplateRef& t, float spread, Transform* muzzle, Transform* ejector,
                            AudioSource* source, float force = 10, float torque = 4) {
        return UltraRealAmmoBase::SpawnAmmo(host(), t, muzzle, ejector, force, torque, spread, source);
    }
    // The ordinary shot: the gun's own muzzle, ejector and source, with no spread unless asked.
    UltraRealAmmoBase* fire(const TemplateRef& t, float spread = 0) {
        return fire(t, spread, &muzzle_->transform(), &ejector_->transform(), source_);
    }
    // The live root object of that name, active or not.
    SceneObject* named(const std::string& name) {
        // Returns the first match in scene order, so a test that fires again has to destroy the
        // earlier casing or flash, or it would be handed the old one.
        for (SceneObject* o : host().objectsInSceneOrder())
            if (o->name() == name) return o;
        return nullptr;
    }
    glm::quat muzzleRotation() const { return muzzle_->transform().rotation(); }

    // Declared before library_, which is built from it. The process id keeps test processes that
    // run side by side out of each other's directory.
    fs::path dir_ = fs::temp_directory_path() / ("gravemoor-ammo-" + std::to_string(::getpid()));
    LevelLibrary library_{dir_};
    PhysicsWorld world_{host()};
    std::unique_ptr<Audio> audio_;
    SceneObject* gun_ = nullptr;
    AudioSource* source_ = nullptr;
    SceneObject* muzzle_ = nullptr;
    SceneObject* ejector_ = nullptr;
};

TEST_F(UltraRealAmmoBaseTest, WithoutAMuzzleNothingIsMadeNothingDrawnNothingPlayed) {
    const TemplateRef t = ammo();
    const std::size_t before = host().objectCount();
    // Seven values are what a complete shot would draw, one for the spread and six for the casing.
    // Finding all seven left shows that the shot stopped before the first draw.
    host().chance().force({1, 1, 1, 1, 1, 1, 1});
    EXPECT_EQ(fire(t, 2, nullptr, &ejector_->transform(), source_), nullptr);
    EXPECT_EQ(host().objectCount(), before);
    EXPECT_EQ(host().chance().forcedLeft(), 7u);
    EXPECT_TRUE(audio_->played().empty());
}

TEST_F(UltraRealAmmoBaseTest, WithoutSpreadTheProjectileLeavesTheMuzzleExactlyAlongIt) {
    // With a spread of 0 the range to draw from is just 0, so the small tolerances below cover
    // rounding alone.
    UltraRealAmmoBase* p = fire(ammo(), 0);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->object().name(), "Bullet");
    EXPECT_EQ(p->_damageAmount, 7) << "a projectile starts with its template's values";
    const glm::vec3 at = p->transform().position() - muzzle_->transform().position();
    EXPECT_LT(glm::length(at), 1e-5f);
    EXPECT_LT(angleBetween(p->transform().rotation(), muzzleRotation()), 1e-3f);
    EXPECT_GT(glm::dot(p->transform().forward(), muzzle_->transform().forward()), 0.999999f);
    EXPECT_EQ(p->object().parent(), nullptr) << "not attached to the gun";
}

// Forced draws beyond the range come back clamped to its ends: the turn is drawn from
// [-spread, +spread] and made about the world x axis through the projectile.
TEST_F(UltraRealAmmoBaseTest, SpreadTurnsAboutTheWorldXAxisByADrawFromMinusToPlusSpread) {
    struct Case {
        double forced;
        float turn;
    };
    // With a spread of 2 the first three values lie within the range and come through as they are,
    // while 50 and -50 are clamped to 2 and -2.
    const Case cases[] = {{2, 2}, {-2, -2}, {0.5, 0.5}, {50, 2}, {-50, -2}};
    // Ammunition without a casing draws once, for the spread, so one forced value per shot is used
    // up exactly.
    const TemplateRef bare = ammo("");
    for (const Case& c : cases) {
        SCOPED_TRACE("forced " + std::to_string(c.forced));
        host().chance().force({c.forced});
        UltraRealAmmoBase* p = fire(bare, 2);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(host().chance().forcedLeft(), 0u);
        const Turn turn = turnBetween(muzzleRotation(), p->transform().rotation());
        EXPECT_NEAR(turn.degreesAboutX, c.turn, 1e-3f);
        EXPECT_LT(turn.offAxis, 1e-5f);
        EXPECT_LT(glm::length(p->transform().position() - muzzle_->transform().position()), 1e-5f)
            << "turned in place";
    }

    // The second half uses free draws. If they are even over [-2, 2], one shot in eight falls
    // below -1.5 and one in eight above 1.5, so 200 shots that miss either end are next to
    // impossible.
    float least = 0, most = 0;
    for (int shot = 0; shot < 200; ++shot) {
        UltraRealAmmoBase* p = fire(bare, 2);
        const Turn turn = turnBetween(muzzleRotation(), p->transform().rotation());
        EXPECT_LE(std::abs(turn.degreesAboutX), 2.0f + 1e-3f);
        EXPECT_LT(turn.offAxis, 1e-5f);
        least = std::min(least, turn.degreesAboutX);
        most = std::max(most, turn.degreesAboutX);
        // Removes each projectile at once, so the 200 shots do not pile up in the scene.
        host().destroyImmediate(&p->object());
    }
    EXPECT_LT(least, -1.5f) << "both ways";
    EXPECT_GT(most, 1.5f);
}

// Draws after the spread: a, b in [-F, F] and c in [F/2, F] for the push (a·0.1, b·0.1, c) in the
// casing's own frame, then the torque's three parts in [-T, T] in world axes. Both are forces over
// one fixed step, not impulses.
TEST_F(UltraRealAmmoBaseTest, TheCasingIsPushedInItsOwnFrameAndSpunInWorldAxesWithDrawsInOrder) {
    struct Case {
        const char* name;
        std::vector<double> forced;  // spread, a, b, c, torque x, y, z, then one left over
        glm::vec3 ownForce;
        glm::vec3 worldTorque;
    };
    // With F = 10 and T = 4 the first row gives 5·0.1 = 0.5, -10·0.1 = -1 and 7.5 unscaled. In the
    // second, 1e6 becomes 10 and gives 1, -1e6 becomes -10 and gives -1, and the forward part
    // stops at 5, its lower end, so a casing is never pushed backwards out of the ejector.
    const Case cases[] = {
        {"inside the ranges", {0, 5, -10, 7.5, 1, -4, 2, 99}, {0.5f, -1, 7.5f}, {1, -4, 2}},
        {"clamped to the ends", {0, 1e6, -1e6, -1e6, 1e6, -1e6, 0, 99}, {1, -1, 5}, {4, -4, 0}},
    };
    const TemplateRef t = ammo();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (double v : c.forced) host().chance().force({v});
        ASSERT_NE(fire(t, 0), nullptr);
        // The eighth value must still be waiting. It is then drawn and thrown away, or it would
        // become the spread of the next case and shift the values after it by one.
        EXPECT_EQ(host().chance().forcedLeft(), 1u) << "seven draws, no more";
        (void)host().chance().range(0.0f, 1.0f);  // the left-over one
        SceneObject* casing = named("Casing");
        ASSERT_NE(casing, nullptr);
        EXPECT_LT(glm::length(casing->transform().position() - ejector_->transform().position()), 1e-5f);
        EXPECT_LT(angleBetween(casing->transform().rotation(), ejector_->transform().rotation()), 1e-3f);
        // Taken before the step, because the casing starts to spin during it and its later
        // rotation is no longer the frame in which the push was given.
        const glm::quat frame = casing->transform().rotation();

        frames(1);
        const RigidBody& body = *casing->getComponent<RigidBody>();
        // The push is turned from the casing's frame into the world's, while the torque below is
        // used as it is. For the first row this is (0.005, -0.01, 0.075) m/s, turned by the frame,
        // and a spin of (0.1, -0.4, 0.2) radians a second. An impulse would give fifty times as
        // much.
        const glm::vec3 velocity = frame * c.ownForce * (kStep / kCasingMass);
        const glm::vec3 spin = c.worldTorque * (kStep / kCasingInertia);
        EXPECT_LT(glm::length(body.velocity() - velocity), 1e-4f);
        EXPECT_LT(glm::length(body.angularVelocity() - spin), 1e-4f);
        // Lets named("Casing") find the new casing in the next case.
        host().destroyImmediate(casing);
    }
}

TEST_F(UltraRealAmmoBaseTest, ACasingNeedsATemplateAndAnEjectorAndIsPushedOnlyWithABody) {
    // The 0 is for the spread. The 99 is there to be taken if a push were drawn for a casing with
    // no body.
    host().chance().force({0, 99});
    ASSERT_NE(fire(ammo(R"("_shellCasing": {"template": "BareCasing"})"), 0), nullptr);
    SceneObject* bare = named("Casing");
    ASSERT_NE(bare, nullptr) << "made without a body";
    EXPECT_LT(glm::length(bare->transform().position() - ejector_->transform().position()), 1e-5f);
    EXPECT_EQ(host().chance().forcedLeft(), 1u) << "nothing drawn for a push that cannot happen";
    host().destroyImmediate(bare);

    // The 99 left from the shot before becomes this shot's spread draw and is clamped to 0, which
    // empties the queue.
    ASSERT_NE(fire(ammo(), 0, &muzzle_->transform(), nullptr, source_), nullptr);
    EXPECT_EQ(named("Casing"), nullptr) << "no ejector";
    EXPECT_EQ(host().chance().forcedLeft(), 0u);

    ASSERT_NE(fire(ammo(R"("_muzzleFlashTemplate": {"template": "Flash"})"), 0), nullptr);
    EXPECT_EQ(named("Casing"), nullptr) << "no casing template";
}

TEST_F(UltraRealAmmoBaseTest, TheFlashIsMadeAtTheMuzzleAndStaysWhenTheGunMoves) {
    // A spread of 1 turns the projectile away from the muzzle, so comparing the flash with the
    // muzzle tells the two rotations apart.
    ASSERT_NE(fire(ammo(), 1), nullptr);
    SceneObject* flash = named("Flash");
    ASSERT_NE(flash, nullptr);
    EXPECT_EQ(flash->parent(), nullptr);
    const glm::vec3 at = muzzle_->transform().position();
    EXPECT_LT(glm::length(flash->transform().position() - at), 1e-5f);
    EXPECT_LT(angleBetween(flash->transform().rotation(), muzzleRotation()), 1e-3f)
        << "the spread turns the projectile only";
    // Moves the gun and with it the muzzle. The flash is compared with the position saved before
    // the move, which it keeps because it has no parent.
    gun_->transform().setPosition({0, 0, 0});
    EXPECT_LT(glm::length(flash->transform().position() - at), 1e-5f);

    // The old flash has to go first, or the search after the next shot would find it and hide the
    // result.
    host().destroyImmediate(flash);
    ASSERT_NE(fire(ammo(R"("_fireSound": {"sound": "bang"})"), 0), nullptr);
    EXPECT_EQ(named("Flash"), nullptr) << "no flash template, no flash";
}

TEST_F(UltraRealAmmoBaseTest, TheFireSoundPlaysOnceOnTheGivenSource) {
    ASSERT_NE(fire(ammo(), 0), nullptr);
    ASSERT_EQ(audio_->played().size(), 1u);
    EXPECT_EQ(audio_->played()[0].clip, "bang");
    // The sound is logged under the object that carries the source, the gun, and not under the
    // muzzle or the projectile.
    EXPECT_EQ(audio_->played()[0].object, "Gun");
    EXPECT_TRUE(audio_->played()[0].oneShot);
    EXPECT_FALSE(source_->loop);

    // Empties the list so that the shot without a source can be checked against nothing at all.
    audio_->clearPlayed();
    ASSERT_NE(fire(ammo(), 0, &muzzle_->transform(), &ejector_->transform(), nullptr), nullptr);
    EXPECT_TRUE(audio_->played().empty()) << "no source, no sound";
}

TEST_F(UltraRealAmmoBaseTest, AHitMakesItsEffectThereAndDamagesTheColliderObject) {
    UltraRealAmmoBase* p = fire(ammo(), 0);
    ASSERT_NE(p, nullptr);
    // The parent and its arm both have health of 10, and the collider is on the arm, so damage
    // passed up to the parent, or given to it instead, would show.
    SceneObject& zombie = make("Zombie");
    UltraRealDamageBase& health = add<UltraRealDamageBase>(zombie);
    health._health = 10;
    SceneObject& arm = make("Arm", &zombie);
    BoxCollider& armCollider = add<BoxCollider>(arm);
    UltraRealDamageBase& armHealth = add<UltraRealDamageBase>(arm);
    armHealth._health = 10;

    const glm::vec3 point{1, 2, 3};
    // A turn of 30 degrees about the vertical, unrelated to the gun's, so the spark's rotation can
    // match it only if it comes from the argument.
    const glm::quat facing = glm::angleAxis(glm::radians(30.0f), glm::vec3(0, 1, 0));
    // Called directly, with no flight or collision, so the test covers what a hit does and not how
    // one is found. The template's damage of 7 takes the arm from 10 to 3.
    p->SpawnHit(armCollider, point, facing);
    SceneObject* spark = named("Spark");
    ASSERT_NE(spark, nullptr);
    EXPECT_LT(glm::length(spark->transform().position() - point), 1e-5f);
    EXPECT_LT(angleBetween(spark->transform().rotation(), facing), 1e-3f);
    EXPECT_EQ(armHealth.Health(), 3);
    EXPECT_EQ(health.Health(), 10) << "the collider's object only";
    EXPECT_TRUE(errors().empty());
}

}  // namespace
}  // namespace gm::test
