// The synthesizer, with recipes of the test's own: how a clip is finished (fades, levelling,
// rounding), that its noise follows its name, that the building blocks hold the ranges they state,
// and that registered sounds come out the same alone as with the others. The game's own recipes
// are tested in tests/ambience/GameSoundsTest.cpp.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>
#include <string>
#include <vector>

#include "host/audio/SoundSynth.h"

namespace gm::test {
namespace {

constexpr int kFullLevel = 27852;  // 85 % of 32767, to the nearest

void steady(synth::Builder& b) {
    b.render(0.1, [](double) { return 2.0; });
}
void faintNegative(synth::Builder& b) {
    b.render(0.1, [](double) { return -0.001; });
}
void silence(synth::Builder& b) {
    b.render(0.1, [](double) { return 0.0; });
}
void nothing(synth::Builder&) {}
void noise(synth::Builder& b) {
    b.render(0.1, [&](double) { return b.noise.white(); });
}

TEST(SoundSynth, AClipIsLevelledToItsPeakAndFadedAtTheEndsUnlessItLoops) {
    struct Case {
        void (*make)(synth::Builder&);
        bool loops;
        int level;  // the sample its steady part comes out at
    };
    for (const Case& c : {Case{steady, false, kFullLevel}, Case{steady, true, kFullLevel},
                          Case{faintNegative, false, -kFullLevel}}) {
        SCOPED_TRACE(std::string(c.loops ? "loop " : "") + std::to_string(c.level));
        const auto clip = synthesize({"tone", c.make, c.loops});
        const std::vector<std::int16_t>& s = clip->samples;
        ASSERT_EQ(s.size(), 2205u);  // 0.1 s at 22050 Hz
        EXPECT_EQ(clip->name, "tone");
        EXPECT_EQ(clip->sampleRate, kSynthSampleRate);
        EXPECT_EQ(s[s.size() / 2], c.level);
        if (c.loops) {
            EXPECT_TRUE(std::all_of(s.begin(), s.end(), [&](std::int16_t x) { return x == c.level; }));
            continue;
        }
        // 0.5 ms in (11 samples), 3 ms out (66 samples), each a straight ramp from and to silence.
        EXPECT_EQ(s.front(), 0);
        EXPECT_EQ(s.back(), 0);
        EXPECT_EQ(s[11], c.level);
        EXPECT_EQ(s[s.size() - 67], c.level);
        for (std::size_t i = 1; i <= 11; ++i) EXPECT_GT(std::abs(s[i]), std::abs(s[i - 1])) << i;
        for (std::size_t i = s.size() - 66; i < s.size(); ++i)
            EXPECT_LT(std::abs(s[i]), std::abs(s[i - 1])) << i;
    }
}

TEST(SoundSynth, SilenceStaysSilentAndARecipeThatRendersNothingMakesAnEmptyClip) {
    const auto quiet = synthesize({"quiet", silence});
    ASSERT_EQ(quiet->samples.size(), 2205u);
    EXPECT_TRUE(
        std::all_of(quiet->samples.begin(), quiet->samples.end(), [](std::int16_t x) { return x == 0; }));
    const auto empty = synthesize({"empty", nothing});
    EXPECT_EQ(empty->name, "empty");
    EXPECT_TRUE(empty->samples.empty());
    EXPECT_EQ(empty->length(), 0.0);
}

TEST(SoundSynth, TheNoiseOfASoundFollowsItsName) {
    const auto a = synthesize({"hiss_a", noise});
    EXPECT_EQ(synthesize({"hiss_a", noise})->samples, a->samples);
    EXPECT_NE(synthesize({"hiss_b", noise})->samples, a->samples);
    // White noise: both signs, and levelled so its biggest sample is at the full level.
    const auto [lo, hi] = std::minmax_element(a->samples.begin(), a->samples.end());
    EXPECT_LT(*lo, -kFullLevel / 2);
    EXPECT_GT(*hi, kFullLevel / 2);
    EXPECT_EQ(std::max(-*lo, static_cast<int>(*hi)), kFullLevel);
}

// The biggest output of `filter` over the second half of a second of a sine at `hz`.
template <class Filter>
double response(Filter filter, double hz) {
    double biggest = 0;
    for (int i = 0; i < kSynthSampleRate; ++i) {
        const double y = filter(std::sin(2 * std::numbers::pi * hz * i / kSynthSampleRate));
        if (i > kSynthSampleRate / 2) biggest = std::max(biggest, std::abs(y));
    }
    return biggest;
}

TEST(SoundSynth, TheBuildingBlocksKeepTheirRanges) {
    for (double cycles = -3; cycles < 3; cycles += 0.0137)
        ASSERT_NEAR(synth::cycleSine(cycles), std::sin(2 * std::numbers::pi * cycles), 1e-6) << cycles;

    // Every wave stays in -1..1, and one of 441 Hz repeats every 50 samples.
    synth::Osc sine, saw, square, triangle;
    std::vector<double> first;
    for (int i = 0; i < 500; ++i) {
        const double waves[] = {sine.sine(441), saw.saw(441), square.square(441), triangle.triangle(441)};
        for (double w : waves) ASSERT_LE(std::abs(w), 1.0) << i;
        if (i < 50)
            first.push_back(waves[0]);
        else
            EXPECT_NEAR(waves[0], first[i % 50], 1e-9) << i;
    }

    EXPECT_DOUBLE_EQ(synth::noteHz(0), 440);
    EXPECT_DOUBLE_EQ(synth::noteHz(12), 880);
    EXPECT_DOUBLE_EQ(synth::noteHz(-24), 110);

    // The low-pass keeps the bass and loses the treble; the band-pass rings at its centre.
    const auto lowPass = [](double hz) {
        synth::LowPass f;
        return response([&](double x) { return f(x, 200); }, hz);
    };
    EXPECT_GT(lowPass(20), 0.9);
    EXPECT_LT(lowPass(5000), 0.1);
    const auto bandPass = [](double hz) {
        synth::BandPass f;
        return response([&](double x) { return f(x, 1000, 4); }, hz);
    };
    EXPECT_GT(bandPass(1000), 5 * bandPass(100));
    EXPECT_GT(bandPass(1000), 5 * bandPass(8000));
}

TEST(SoundSynth, RegisteredSoundsAreSortedByNameAndComeOutTheSameAloneAsWithTheOthers) {
    const std::vector<std::string>& names = synthesizedSoundNames();
    ASSERT_FALSE(names.empty()) << "the game registers its sounds; this test links it";
    EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
    EXPECT_EQ(std::adjacent_find(names.begin(), names.end()), names.end());
    const auto all = synthesizeAllSounds();
    ASSERT_EQ(all.size(), names.size());
    for (std::size_t i = 0; i < names.size(); ++i) {
        EXPECT_EQ(all[i]->name, names[i]);
        const auto alone = synthesizeSound(names[i]);
        ASSERT_NE(alone, nullptr) << names[i];
        EXPECT_EQ(alone->samples, all[i]->samples) << names[i];
    }
    EXPECT_EQ(synthesizeSound("kazoo"), nullptr);
    EXPECT_EQ(synthesizeSound(""), nullptr);
}

}  // namespace
}  // namespace gm::test
