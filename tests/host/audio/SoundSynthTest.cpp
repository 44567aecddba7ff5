// The game's synthesized sounds: every name makes a clip, each is audible, of a sensible length,
// the same every time, and tells itself apart from every other by its spectrum and its envelope.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <numbers>
#include <string>
#include <vector>

#include "host/audio/SoundSynth.h"

namespace gm::test {
namespace {

double rms(const AudioClip& c) {
    double sum = 0;
    for (auto s : c.samples) sum += static_cast<double>(s) * s;
    return std::sqrt(sum / static_cast<double>(c.samples.size())) / 32768;
}

// Energy at 12 frequencies from 60 Hz to 8 kHz (Goertzel), then energy in 8 equal stretches of time,
// each part scaled to sum to 1: a coarse fingerprint of what a sound is and how it moves.
std::vector<double> fingerprint(const AudioClip& c) {
    std::vector<double> f;
    double total = 0;
    for (int k = 0; k < 12; ++k) {
        const double hz = 60 * std::pow(8000.0 / 60, k / 11.0);
        const double w = 2 * std::cos(2 * std::numbers::pi * hz / c.sampleRate);
        double s1 = 0, s2 = 0;
        for (auto x : c.samples) {
            const double s0 = x / 32768.0 + w * s1 - s2;
            s2 = s1;
            s1 = s0;
        }
        f.push_back(std::sqrt(std::max(0.0, s1 * s1 + s2 * s2 - w * s1 * s2)));
        total += f.back();
    }
    for (double& x : f) x /= total;
    const std::size_t n = c.samples.size();
    double energy = 0;
    std::array<double, 8> part{};
    for (std::size_t i = 0; i < n; ++i) {
        part[i * 8 / n] += static_cast<double>(c.samples[i]) * c.samples[i];
        energy += static_cast<double>(c.samples[i]) * c.samples[i];
    }
    for (double p : part) f.push_back(p / energy);
    return f;
}

double distance(const std::vector<double>& a, const std::vector<double>& b) {
    double d = 0;
    for (std::size_t i = 0; i < a.size(); ++i) d += std::abs(a[i] - b[i]);
    return d;
}

class SoundSynth : public ::testing::Test {
protected:
    static void SetUpTestSuite() { sounds_ = new std::vector(synthesizeAllSounds()); }
    static void TearDownTestSuite() {
        delete sounds_;
        sounds_ = nullptr;
    }
    static const std::vector<std::shared_ptr<const AudioClip>>& sounds() { return *sounds_; }

private:
    static inline std::vector<std::shared_ptr<const AudioClip>>* sounds_ = nullptr;
};

TEST_F(SoundSynth, EveryNameMakesAnAudibleClipOfASensibleLength) {
    const auto& names = synthesizedSoundNames();
    ASSERT_EQ(sounds().size(), names.size());
    for (std::size_t i = 0; i < names.size(); ++i) {
        const AudioClip& c = *sounds()[i];
        SCOPED_TRACE(names[i]);
        EXPECT_EQ(c.name, names[i]);
        EXPECT_EQ(c.sampleRate, kSynthSampleRate);
        EXPECT_GT(rms(c), 0.02);  // audible over its length (a reload is two clicks and a rattle)
        const auto peak = std::max_element(c.samples.begin(), c.samples.end(),
                                           [](auto a, auto b) { return std::abs(a) < std::abs(b); });
        EXPECT_GT(std::abs(*peak), 25000);  // levelled to near full scale
        EXPECT_GE(c.length(), 0.05);
        EXPECT_LE(c.length(), names[i] == "music_loop" ? 8.0 : 2.0);
    }
}

TEST_F(SoundSynth, TheGameFindsTheSoundsItNeeds) {
    const auto& names = synthesizedSoundNames();
    for (const char* needed : {"pistol_shot", "rifle_shot", "shotgun_shot", "sniper_shot", "rocket_launch", "plasma_zap",
                               "pizza_thunk", "reload", "empty_click", "shell_tink", "zombie_groan", "fire_zombie_groan",
                               "slime_zombie_groan", "zombie_hurt", "zombie_death", "footstep_1", "footstep_2", "buzz",
                               "laugh", "roar", "music_loop", "camera_shutter", "coin", "powerup_money",
                               "powerup_health", "powerup_slowtime", "powerup_instantkill", "powerup_boom",
                               "powerup_doublepoints", "explosion", "chainsaw"})
        EXPECT_NE(std::find(names.begin(), names.end(), needed), names.end()) << needed;
    EXPECT_EQ(synthesizeSound("kazoo"), nullptr);
}

TEST_F(SoundSynth, EachSoundIsTheSameAloneAndOnEveryRun) {
    for (const auto& clip : sounds()) {
        auto again = synthesizeSound(clip->name);
        ASSERT_NE(again, nullptr);
        EXPECT_EQ(again->samples, clip->samples) << clip->name;
    }
}

TEST_F(SoundSynth, LoopsJoinWithoutAClick) {
    for (const char* name : {"music_loop", "buzz", "chainsaw"}) {
        const auto clip = synthesizeSound(name);
        const AudioClip& c = *clip;
        // Whole seconds, so every tone fits whole cycles; the seam is no bigger a step than the
        // sound takes inside itself.
        EXPECT_EQ(c.samples.size() % kSynthSampleRate, 0u) << name;
        int biggestStep = 0;
        for (std::size_t i = 1; i < c.samples.size(); ++i)
            biggestStep = std::max(biggestStep, std::abs(c.samples[i] - c.samples[i - 1]));
        EXPECT_LE(std::abs(c.samples.front() - c.samples.back()), biggestStep) << name;
    }
}

TEST_F(SoundSynth, EverySoundIsDistinctFromEveryOther) {
    std::vector<std::vector<double>> prints;
    for (const auto& c : sounds()) prints.push_back(fingerprint(*c));
    for (std::size_t i = 0; i < prints.size(); ++i)
        for (std::size_t j = i + 1; j < prints.size(); ++j)
            EXPECT_GT(distance(prints[i], prints[j]), 0.15)
                << sounds()[i]->name << " sounds too much like " << sounds()[j]->name;
}

}  // namespace
}  // namespace gm::test
