// A flare once fired: it flickers at full strength for its burning time, fades out over a second
// (on a long frame too, to nothing and never below) and is gone at ten seconds; the first zombie in
// its reach burns by 10 health, straight off, and the flare goes three seconds later.

#include <gmock/gmock.h>

#include <algorithm>
#include <string>

#include "host/audio/Audio.h"
#include "host/audio/AudioSource.h"
#include "host/render/Light.h"
#include "weapons/ProjectileFixture.h"
#include "weapons/flarebullet.h"
#include "weapons/flareround.h"

namespace gm::test {
namespace {

// Puts hand-built flares and zombies into the host and runs its clock frame by frame, so that a
// burn can be checked without a gun or level data. A flare is not lit when flare() returns but in
// the first frame after it. From then on the tests compare light, sound and zombie health with the
// time that has passed. Sound runs headless, and the log of played clips tells what would have
// been heard.
class FlareBurnTest : public ProjectileFixture {
protected:
    FlareBurnTest() : audio_(host(), silent()) {}

    static AudioOptions silent() {
        AudioOptions o;
        o.headless = true;
        return o;
    }

    // A flare lying at `position`: light, sound, its burn and its reach of 0.6 m.
    struct Flare {
        // Borrowed pointers, which dangle once the host has destroyed the flare; the tests then
        // count objects by name instead.
        SceneObject* object;
        flarebullet* burn;
        Light* light;
        AudioSource* sound;
        flareround* reach;
        SceneObject* burst;  // the object shown at a burn, a child of the flare
        SceneObject* glow;   // another child
    };
    Flare flare(glm::vec3 position = {0, 0.5f, 0}) {
        SceneObject& o = make("Flare");
        o.transform().setPosition(position);
        add<BoxCollider>(o).size = {0.06f, 0.06f, 0.2f};
        auto& reach = add<SphereCollider>(o);
        reach.isTrigger = true;
        reach.radius = 0.6f;
        auto& body = add<RigidBody>(o);
        // Kinematic, so gravity does not pull the flare away from the position a test gave it.
        body.isKinematic = true;
        Light& light = add<Light>(o);
        light.range = 14;
        AudioSource& sound = add<AudioSource>(o);
        // With this off, a flare_burn in the log comes from the burn itself and not from the
        // source waking up.
        sound.playOnAwake = false;
        flarebullet& burn = add<flarebullet>(o);
        burn.flareBurningSound = {"sound", "flare_burn"};
        flareround& r = add<flareround>(o);
        // Made inactive, so finding it active later shows that a burn switched it on.
        SceneObject& burst = make("Burst", &o, false);
        burst.transform().setLocalPosition({0, 0.2f, 0});
        r.flaregun = &burst;
        SceneObject& glow = make("Glow", &o);
        return {&o, &burn, &light, &sound, &r, &burst, &glow};
    }
    // A zombie standing on the spot, its body moved by the game (kinematic), as the level's are.
    DamageRecorder& zombie(glm::vec3 position, float health, std::string tag = "Ghoul") {
        DamageRecorder& z = target("Zombie", std::move(tag), position, health, {0.7f, 1.9f, 0.7f});
        add<RigidBody>(z.object()).isKinematic = true;
        return z;
    }

    Audio audio_;
};

TEST_F(FlareBurnTest, FlickersNineSecondsThenFadesAndIsGoneAtTen) {
    const Flare f = flare();
    frames(1);  // lit in this frame
    const double lit = clock().time();
    EXPECT_TRUE(f.burn->burning);
    const auto burningSounds = std::count_if(audio_.played().begin(), audio_.played().end(),
                                             [](const Audio::Played& p) { return p.clip == "flare_burn"; });
    EXPECT_EQ(burningSounds, 1) << "the burning sound, once, on the flare's own source";

    float lowest = 1, highest = 0;
    // Frames last 0.02 s, so the last one here starts at about 8.96 s and ends at about 8.98 s,
    // just short of nine. A limit of 9 could run a frame into the fade and fail the burning check.
    while (clock().time() < lit + 8.97) {
        frames(1);
        ASSERT_TRUE(f.burn->burning) << clock().time();
        lowest = std::min(lowest, f.light->intensity);
        highest = std::max(highest, f.light->intensity);
        ASSERT_GE(f.light->intensity, 0.5f);
        ASSERT_LE(f.light->intensity, 1.0f);
    }
    EXPECT_LT(lowest, 0.55f) << "a flicker over the whole range";
    EXPECT_GT(highest, 0.95f);
    EXPECT_FLOAT_EQ(f.light->range, 14) << "full reach while it burns";

    // Ends at about 9.04 s, past the burning time, so the values taken next belong to the fade and
    // each later frame has to lower them.
    step(0.06);
    EXPECT_FALSE(f.burn->burning);
    float intensity = f.light->intensity, range = f.light->range, volume = f.sound->volume;
    while (clock().time() < lit + 9.9) {
        frames(1);
        EXPECT_LT(f.light->intensity, intensity);
        EXPECT_LT(f.light->range, range);
        EXPECT_LT(f.sound->volume, volume);
        intensity = f.light->intensity, range = f.light->range, volume = f.sound->volume;
    }
    // A fading frame keeps 1 - 0.02 * 2.4 = 0.952 of the range. Some 45 of them leave about 0.11
    // of it, under the 0.15 allowed here.
    EXPECT_LT(f.light->range, 14 * 0.15f) << "nearly out after the fading second";
    EXPECT_EQ(count("Flare"), 1) << "still there just before 10 s";
    step(lit + 10.02 - clock().time());
    EXPECT_EQ(count("Flare"), 0) << "gone at 10 s";
}

TEST_F(FlareBurnTest, AFadeOnALongFrameStopsAtNothing) {
    struct Case {
        const char* what;
        double frame;  // seconds
        bool paused;   // time scale 0: a frame of no game time
        float left;    // share of light, reach and sound left after one fading frame
    };
    // A frame takes away 2.4 times its length as a share of the current value: 0.02 s leaves
    // 0.952, so an intensity of 0.8 becomes 0.7616. Half a second would give 1 - 1.2 = -0.2, which
    // has to be held at 0.
    const Case cases[] = {
        {"an ordinary frame", 0.02, false, 1 - 0.02f * 2.4f},
        {"the frame that takes it all", 1 / 2.4, false, 0},
        {"a stall of half a second", 0.5, false, 0},
        {"a paused frame", 0.02, true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Flare f = flare();
        f.burn->flareTimer = 0.1f;
        step(0.12);
        ASSERT_FALSE(f.burn->burning);
        // The step above may already have dimmed the flare, so known values are set before the one
        // frame that is measured.
        f.light->intensity = 0.8f;
        f.light->range = 10;
        f.sound->volume = 0.5f;
        // Changed only now, because the burn had to run out at the ordinary frame length and time
        // scale.
        setFrameLength(c.frame);
        if (c.paused) clock().setTimeScale(0);
        frames(1);
        EXPECT_NEAR(f.light->intensity, 0.8f * c.left, 1e-5);
        EXPECT_NEAR(f.light->range, 10 * c.left, 1e-5);
        EXPECT_NEAR(f.sound->volume, 0.5f * c.left, 1e-5);
        EXPECT_GE(f.light->intensity, 0) << "never below nothing";
        clock().setTimeScale(1);
        setFrameLength(0.02);
        host().destroyImmediate(f.object);
    }
}

TEST_F(FlareBurnTest, TheFirstZombieInReachBurnsByTenStraightOffItsHealth) {
    struct Case {
        const char* what;
        std::string tag;
        float health;
        float left;
        int deaths;
    };
    const Case cases[] = {
        {"a zombie of 12 keeps 2", "Ghoul", 12, 2, 0},
        {"a zombie of 10 dies", "Ghoul", 10, 0, 1},
        {"a zombie of 8 dies, health at 0", "Ghoul", 8, 0, 1},
        {"a dead zombie is left alone", "Dead Ghoul", 8, 8, 0},
        {"the player is left alone", "Player", 8, 8, 0},
    };
    float x = -10;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Flares of earlier cases are left standing; 4 m between lanes keeps them out of reach of
        // this zombie.
        x += 4;
        const Flare f = flare({x, 0.5f, 0});
        frames(1);
        // The zombie is 0.7 m wide, so with its middle 0.5 m away its near side is at 0.15 m, well
        // within the reach of 0.6 m.
        DamageRecorder& z = zombie({x + 0.5f, 0.95f, 0}, c.health, c.tag);
        frames(2);
        EXPECT_FLOAT_EQ(z.Health(), c.left);
        EXPECT_EQ(z.deaths, c.deaths);
        EXPECT_THAT(z.damages, ::testing::IsEmpty()) << "a burn is no hit: no hurt sound, no stagger";
        const bool burned = c.tag == "Ghoul";
        EXPECT_EQ(f.burst->activeSelf(), burned) << "the burst shows at a burn";
    }
}

TEST_F(FlareBurnTest, ABurnLeavesTheChildrenWhereTheyAreAndTheFlareGoesThreeSecondsLater) {
    const Flare f = flare({2, 0.5f, 1});
    frames(1);
    const glm::vec3 burstAt = f.burst->transform().position();
    // Health for three burns, so a second burn would show as 10 and not be hidden by a death.
    DamageRecorder& first = zombie({2.4f, 0.95f, 1}, 30);
    // Which frame brings the contact is left open, up to five. Stopping at the first change gives
    // the time of the burn to within a frame, which the three-second check below needs.
    for (int i = 0; i < 5 && first.Health() == 30; ++i) frames(1);
    ASSERT_FLOAT_EQ(first.Health(), 20);
    const double burned = clock().time();
    EXPECT_EQ(f.burst->parent(), nullptr);
    EXPECT_EQ(f.glow->parent(), nullptr);
    EXPECT_NEAR(glm::distance(f.burst->transform().position(), burstAt), 0, 1e-5);

    // On the other side of the flare and just as close, so only the burn already spent can spare
    // it.
    DamageRecorder& second = zombie({1.6f, 0.95f, 1}, 30);
    frames(10);
    EXPECT_FLOAT_EQ(second.Health(), 30) << "one burn per flare";
    EXPECT_FLOAT_EQ(first.Health(), 20) << "standing in it burns no more";

    step(burned + 2.96 - clock().time());
    EXPECT_EQ(count("Flare"), 1);
    step(0.06);
    EXPECT_EQ(count("Flare"), 0) << "gone three seconds after the burn";
    // The burst was detached at the burn, so destroying its former parent does not take it along.
    EXPECT_EQ(count("Burst"), 1) << "what it left behind stays";
}

}  // namespace
}  // namespace gm::test
