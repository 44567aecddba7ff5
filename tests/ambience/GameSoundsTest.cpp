// The game's sounds: every one the game plays is there, audible, of a sensible length, tells itself
// apart from every other by its spectrum and its envelope, and comes out sample for sample as pinned
// below. A changed checksum means players hear a different sound: if that was meant, pin the new one.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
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

// FNV-1a over the samples, each as two bytes, low byte first.
std::uint64_t checksum(const AudioClip& c) {
    std::uint64_t h = 1469598103934665603ull;
    for (std::int16_t s : c.samples) {
        const auto u = static_cast<std::uint16_t>(s);
        h = (h ^ (u & 0xFFu)) * 1099511628211ull;
        h = (h ^ (u >> 8)) * 1099511628211ull;
    }
    return h;
}

std::string hex(std::uint64_t h) {
    char text[24];
    std::snprintf(text, sizeof text, "0x%016llx", static_cast<unsigned long long>(h));
    return text;
}

// Every sound as players hear it, FNV-1a of its samples: the same in optimised and sanitizer builds.
const std::map<std::string, std::uint64_t> kPinned = {
    {"pistol_shot", 0x210ad0107acad22dull},
    {"rifle_shot", 0x0703445aedcf3c1aull},
    {"shotgun_shot", 0x5f52c701ef5487a7ull},
    {"sniper_shot", 0xaafe428e8ad87dbfull},
    {"rocket_launch", 0x377fa71c97d9ddc2ull},
    {"plasma_zap", 0x4dd25a48d9113fe2ull},
    {"pizza_thunk", 0x6dbbdd3173f4e874ull},
    {"reload", 0x506af7bd7c74fce7ull},
    {"empty_click", 0x1a8a01bb046ca845ull},
    {"shell_tink", 0xad645c0801aa430dull},
    {"chainsaw", 0x494bb2763f620c3full},
    {"explosion", 0x1bbfb92a164efabbull},
    {"zombie_groan", 0xa53a456ddc54347aull},
    {"fire_zombie_groan", 0x31816e77552a36c2ull},
    {"slime_zombie_groan", 0x287090e709b834f1ull},
    {"zombie_attack", 0xc3b077cd2ba0f9fdull},
    {"zombie_hurt", 0xb9e549cf9fa5a94dull},
    {"zombie_death", 0x0aef8aecb7a35ac3ull},
    {"roar", 0x60a1e04c2b63ef1dull},
    {"laugh", 0x03e57bbd326c03f8ull},
    {"scream", 0x93686395ff2d7bfaull},
    {"breathing_scared", 0xddb64e151ca22174ull},
    {"gasp", 0xa485014b6c204d97ull},
    {"footstep_1", 0x843dffb97b66137eull},
    {"footstep_2", 0x792e1b88a96bab03ull},
    {"footstep_3", 0x2d2247326b37aa82ull},
    {"footstep_4", 0xdcd1086ef1bc9de3ull},
    {"jump", 0xc1803603a3362e88ull},
    {"land", 0x020dff3827ee2c5bull},
    {"buzz", 0x42fcf4ea0c167e8eull},
    {"flare_burn", 0x2e4feeec5a2d3b30ull},
    {"music_loop", 0x77c509e97cb93f75ull},
    {"music_run", 0xb8c296053eea0754ull},
    {"gate_rattle", 0xfe99407a48ed6851ull},
    {"camera_shutter", 0x7ee827d594484fefull},
    {"coin", 0xe42e9b14e97a2773ull},
    {"powerup_money", 0xc6fc311db42b6be1ull},
    {"powerup_health", 0xc788de47d5c5b327ull},
    {"powerup_slowtime", 0x96ea6c65f69dd97full},
    {"powerup_instantkill", 0x8f6ebc9e16806266ull},
    {"powerup_boom", 0x3012e84babf5f2aaull},
    {"powerup_doublepoints", 0x888417574965552bull},
    {"night_vision_on", 0x09e32289768a6101ull},
};

// The names the game plays its sounds by: renaming one breaks every level that plays it.
const char* const kNeeded[] = {
    "pistol_shot",
    "rifle_shot",
    "shotgun_shot",
    "sniper_shot",
    "rocket_launch",
    "plasma_zap",
    "pizza_thunk",
    "reload",
    "empty_click",
    "shell_tink",
    "zombie_groan",
    "fire_zombie_groan",
    "slime_zombie_groan",
    "zombie_hurt",
    "zombie_death",
    "footstep_1",
    "footstep_2",
    "buzz",
    "laugh",
    "roar",
    "music_loop",
    "music_run",
    "scream",
    "gate_rattle",
    "camera_shutter",
    "coin",
    "powerup_money",
    "powerup_health",
    "powerup_slowtime",
    "powerup_instantkill",
    "powerup_boom",
    "powerup_doublepoints",
    "explosion",
    "chainsaw",
};

class GameSounds : public ::testing::Test {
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

TEST_F(GameSounds, EverySoundComesOutSampleForSampleAsPinned) {
    std::map<std::string, std::uint64_t> made;
    for (const auto& c : sounds()) made[c->name] = checksum(*c);
    for (const auto& [name, pinned] : kPinned) {
        auto it = made.find(name);
        if (it == made.end()) {
            ADD_FAILURE() << name << " is no longer registered";
        } else {
            EXPECT_EQ(hex(it->second), hex(pinned)) << name << " sounds different now";
        }
    }
    for (const auto& [name, sum] : made)
        if (!kPinned.count(name))
            ADD_FAILURE() << "a new sound: pin it with {\"" << name << "\", " << hex(sum) << "ull}";
}

TEST_F(GameSounds, EveryOneIsAnAudibleClipOfASensibleLength) {
    ASSERT_FALSE(sounds().empty());
    for (const auto& clip : sounds()) {
        const AudioClip& c = *clip;
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.sampleRate, kSynthSampleRate);
        EXPECT_GT(rms(c), 0.02);  // audible over its length (a reload is two clicks and a rattle)
        const auto peak = std::max_element(c.samples.begin(), c.samples.end(),
                                           [](auto a, auto b) { return std::abs(a) < std::abs(b); });
        EXPECT_GT(std::abs(*peak), 25000);  // levelled to near full scale
        EXPECT_GE(c.length(), 0.05);
        EXPECT_LE(c.length(), c.name.starts_with("music_") ? 8.0 : 2.0);
    }
}

TEST_F(GameSounds, TheGameFindsTheSoundsItNeeds) {
    const auto& names = synthesizedSoundNames();
    for (const char* needed : kNeeded)
        EXPECT_NE(std::find(names.begin(), names.end(), needed), names.end()) << needed;
    EXPECT_EQ(synthesizeSound("kazoo"), nullptr);
}

TEST_F(GameSounds, LoopsJoinWithoutAClick) {
    for (const char* name : {"music_loop", "music_run", "buzz", "chainsaw"}) {
        const auto clip = synthesizeSound(name);
        ASSERT_NE(clip, nullptr) << name;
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

TEST_F(GameSounds, EverySoundIsDistinctFromEveryOther) {
    std::vector<std::vector<double>> prints;
    for (const auto& c : sounds()) prints.push_back(fingerprint(*c));
    for (std::size_t i = 0; i < prints.size(); ++i)
        for (std::size_t j = i + 1; j < prints.size(); ++j)
            EXPECT_GT(distance(prints[i], prints[j]), 0.15)
                << sounds()[i]->name << " sounds too much like " << sounds()[j]->name;
}

}  // namespace
}  // namespace gm::test
