// The graveyard's power failure: the outage's timeline of lamps, music speed and buzz, the random
// strikes, and the calmed lamps of "reduce flashing", measured on the light the renderer gets.

#include <algorithm>
#include <cmath>
#include <memory>
#include <span>
#include <string>

#include "ambience/Comfort.h"
#include "ambience/RandomLightFlicker.h"
#include "fixtures/HostFixture.h"
#include "host/audio/Audio.h"
#include "host/audio/AudioSource.h"
#include "host/render/Light.h"
#include "host/render/MeshRenderer.h"
#include "host/render/RenderRegistry.h"

namespace gm::test {
namespace {

// What the player sees and hears at a moment of an outage.
struct Moment {
    double seconds;  // since the level started
    bool lit;
    float pitch;  // of the music
    bool buzzing;
};

class RandomLightFlickerTest : public HostFixture {
protected:
    static constexpr float kLampIntensity = 1.6f;
    static constexpr glm::vec4 kGlow{1, 0.7f, 0.3f, 1};  // the lantern's emission

    RandomLightFlickerTest() {
        AudioOptions options;
        options.headless = true;
        audio_ = std::make_unique<Audio>(host(), std::move(options));
    }

    // Three lamps, each a lit version with its light and an unlit version, the music and the buzz
    // source; the flicker made hidden and shown as the level loader does.
    RandomLightFlicker& level() {
        flicker = &add<RandomLightFlicker>(make("Outage", nullptr, false));
        ObjectRef* lit[] = {&flicker->Lighton1, &flicker->Lighton2, &flicker->Lighton3};
        ObjectRef* unlit[] = {&flicker->Lightoff1, &flicker->Lightoff2, &flicker->Lightoff3};
        for (int i = 0; i < 3; ++i) {
            SceneObject& lamp = make("Lamp" + std::to_string(i + 1));
            SceneObject& on = make("Lit", &lamp);
            add<Light>(make("Bulb", &on)).intensity = kLampIntensity;
            add<MeshRenderer>(on).emission = kGlow;
            *lit[i] = &on;
            *unlit[i] = &make("Unlit", &lamp, false);
        }
        music = &makeWith<AudioSource>("Music");
        buzzer = &makeWith<AudioSource>("Buzzer");
        buzzer->playOnAwake = false;
        flicker->Music = music;
        flicker->audio = buzzer;
        // Longer than the 1 s the buzz is left to sound, so the stops show.
        flicker->flickersound = AssetRef{"sound", "breathing_scared"};
        flicker->object().setActive(true);
        return *flicker;
    }

    // The lamps as the player sees them: true when every lit version is shown and every unlit one
    // hidden, false for the reverse; a test failure for any mixture.
    bool lampsLit() const {
        const bool lit = flicker->Lighton1.get()->activeSelf();
        for (const ObjectRef& on : {flicker->Lighton1, flicker->Lighton2, flicker->Lighton3})
            EXPECT_EQ(on.get()->activeSelf(), lit);
        for (const ObjectRef& off : {flicker->Lightoff1, flicker->Lightoff2, flicker->Lightoff3})
            EXPECT_EQ(off.get()->activeSelf(), !lit);
        return lit;
    }

    // The lamps' share of the light the renderer draws with this frame: 1 all lit, 0 all out.
    float lampLight() {
        float sum = 0;
        for (const Light* light : RenderRegistry::of(host()).lights) sum += light->intensity;
        return sum / (3 * kLampIntensity);
    }

    // Steps to each moment in turn and compares the lamps, the music and the buzz with it.
    void playThrough(std::span<const Moment> moments) {
        for (const Moment& m : moments) {
            stepTo(m.seconds);
            SCOPED_TRACE("at " + std::to_string(m.seconds) + " s");
            EXPECT_EQ(lampsLit(), m.lit);
            EXPECT_FLOAT_EQ(music->pitch, m.pitch);
            EXPECT_EQ(buzzer->isPlaying(), m.buzzing);
        }
    }

    // Steps to `seconds` of game time since the flicker's first frame ran.
    void stepTo(double seconds) { step(seconds - elapsed()); }
    double elapsed() { return clock().time() - start_; }
    void begin() {
        level();
        frames(1);
        start_ = clock().time();
    }

    std::unique_ptr<Audio> audio_;
    RandomLightFlicker* flicker = nullptr;
    AudioSource* music = nullptr;
    AudioSource* buzzer = nullptr;
    double start_ = 0;
};

TEST_F(RandomLightFlickerTest, LevelStartOutageFollowsItsTimeline) {
    begin();
    EXPECT_TRUE(flicker->makefirstflickershort);
    const Moment timeline[] = {
        {0, true, 1, true},          {0.98, true, 1, true},      {1.0, true, 0.9f, false},
        {1.28, true, 0.9f, false},   {1.3, false, 0.85f, false}, {1.6, true, 0.75f, false},
        {1.9, false, 0.65f, false},  {2.2, true, 0.55f, false},  {2.5, false, 0.45f, false},
        {2.8, true, 0.55f, false},   {3.08, true, 0.55f, false}, {3.1, false, 0.75f, false},
        {7.08, false, 0.75f, false}, {7.1, true, 1, true},       {8.08, true, 1, true},
        {8.1, true, 1, false},       {29.9, true, 1, false},
    };
    playThrough(timeline);
    EXPECT_FALSE(flicker->timerstarted) << "the level-start outage is no strike";
    const auto& played = audio_->played();
    EXPECT_EQ(std::count_if(played.begin(), played.end(),
                            [](const Audio::Played& p) { return p.object == "Buzzer" && p.oneShot; }),
              2)
        << "the buzz once as the lamps fail and once as they return";
}

TEST_F(RandomLightFlickerTest, StrikesOnlyOnADrawOfOneAndThenStaysDarkForFifteenSeconds) {
    begin();
    // The checks at 30, 60 and 90 s draw 5, 9 and 1.
    host().chance().force({5, 9, 1});
    stepTo(30);
    EXPECT_EQ(flicker->RandomValue, 5);
    EXPECT_FALSE(flicker->makefirstflickershort) << "only the first outage is short";
    stepTo(60);
    EXPECT_EQ(flicker->RandomValue, 9);
    stepTo(89.98);
    EXPECT_TRUE(lampsLit()) << "no outage on draws other than 1";
    EXPECT_FALSE(flicker->timerstarted);

    stepTo(90);
    EXPECT_EQ(flicker->RandomValue, 1);
    EXPECT_TRUE(flicker->timerstarted);
    EXPECT_TRUE(buzzer->isPlaying()) << "the strike starts with the buzz";
    const Moment strike[] = {
        {91.3, false, 0.85f, false}, {93.1, false, 0.75f, false}, {108.08, false, 0.75f, false},
        {108.1, true, 1, true},      {109.1, true, 1, false},
    };
    playThrough(strike);
    EXPECT_TRUE(flicker->timerstarted) << "counted as running for 30 s from the strike";
    stepTo(119.98);
    EXPECT_TRUE(flicker->timerstarted);
}

TEST_F(RandomLightFlickerTest, ADrawOfOneWhileAStrikeIsCountedAsRunningStartsNothing) {
    begin();
    flicker->timerstarted = true;
    host().chance().force({1});
    stepTo(30);
    EXPECT_EQ(flicker->RandomValue, 1);
    EXPECT_FALSE(buzzer->isPlaying());
    stepTo(31.3);
    EXPECT_TRUE(lampsLit());
    EXPECT_FLOAT_EQ(music->pitch, 1);
}

TEST_F(RandomLightFlickerTest, AShortBlackoutWhoseFlagIsClearedMeanwhileLastsFifteenSecondsMore) {
    begin();
    stepTo(5);
    flicker->makefirstflickershort = false;
    stepTo(7.1);
    EXPECT_FALSE(lampsLit());
    EXPECT_FLOAT_EQ(music->pitch, 0.75f);
    stepTo(22.08);
    EXPECT_FALSE(lampsLit());
    stepTo(22.1);
    EXPECT_TRUE(lampsLit());
    EXPECT_FLOAT_EQ(music->pitch, 1);
}

TEST_F(RandomLightFlickerTest, APausedGameFreezesTheOutageAsItIs) {
    begin();
    stepTo(2.0);
    ASSERT_FALSE(lampsLit());
    clock().setTimeScale(0);
    step(20);
    EXPECT_FALSE(lampsLit());
    EXPECT_FLOAT_EQ(music->pitch, 0.65f);
    clock().setTimeScale(1);
    stepTo(2.2);
    EXPECT_TRUE(lampsLit()) << "the stutter goes on where it stopped";
}

struct Calming {
    double frame;  // seconds
    bool calm;
};

class ReduceFlashingTest : public RandomLightFlickerTest, public ::testing::WithParamInterface<Calming> {};

// "Reduce flashing": however long the frames, the lamps' light never moves by more than the
// comfort step from one frame to the next, yet the outage still darkens the graveyard and the lamps
// come back. Without it, the same measure sees the full jump, so the measure can fail.
TEST_P(ReduceFlashingTest, KeepsEveryFramesChangeOfLampLightWithinTheStep) {
    const Calming c = GetParam();
    host().settings().setInt(game::comfort::kReduceFlashingKey, c.calm ? 1 : 0);
    setFrameLength(c.frame);
    begin();
    float before = lampLight();
    EXPECT_FLOAT_EQ(before, 1);
    float largest = 0, darkest = 1;
    while (elapsed() < 25) {
        frames(1);
        const float now = lampLight();
        largest = std::max(largest, std::abs(now - before));
        darkest = std::min(darkest, now);
        before = now;
    }
    if (c.calm) {
        EXPECT_LE(largest, game::comfort::kMaxLuminanceStep + 1e-5f);
    } else {
        EXPECT_FLOAT_EQ(largest, 1);
    }
    // A calmed lamp needs ten frames from lit to dark: frames of a second outlast the blackout.
    if (c.frame <= 0.25) {
        EXPECT_FLOAT_EQ(darkest, 0) << "the blackout still comes";
    }
    EXPECT_FLOAT_EQ(lampLight(), 1) << "and the lamps come back at full strength";
    EXPECT_TRUE(lampsLit());
}

INSTANTIATE_TEST_SUITE_P(FrameLengths, ReduceFlashingTest,
                         ::testing::Values(Calming{1.0 / 60, true}, Calming{0.05, true}, Calming{0.25, true},
                                           Calming{1.0, true}, Calming{1.0 / 60, false}),
                         [](const ::testing::TestParamInfo<Calming>& info) {
                             return std::string(info.param.calm ? "Calmed" : "AsItIs") +
                                    std::to_string(static_cast<int>(std::lround(1 / info.param.frame))) +
                                    "FramesASecond";
                         });

TEST_F(RandomLightFlickerTest, SwitchingReduceFlashingOffMidFadeSnapsToTheOutagesState) {
    host().settings().setInt(game::comfort::kReduceFlashingKey, 1);
    begin();
    stepTo(3.2);  // dark since 3.1: the calmed lamps are fading
    const float level = flicker->lampLevel();
    ASSERT_GT(level, 0);
    ASSERT_LT(level, 1);
    ASSERT_TRUE(lampsLit());
    const MeshRenderer* lantern = flicker->Lighton1.get()->getComponent<MeshRenderer>();
    EXPECT_FLOAT_EQ(lantern->emission.r, kGlow.r * level) << "the lantern's glow fades with its light";
    EXPECT_FLOAT_EQ(lantern->emission.g, kGlow.g * level);
    host().settings().setInt(game::comfort::kReduceFlashingKey, 0);
    frames(1);
    EXPECT_FALSE(lampsLit());
    EXPECT_FLOAT_EQ(flicker->lampLevel(), 0);
}

}  // namespace
}  // namespace gm::test
