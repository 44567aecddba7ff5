#pragma once
// The sound synthesizer: sounds made at start-up from oscillators, filtered noise and envelopes, each
// by a recipe registered under the sound's name (the game registers its own from a static
// initialiser). Every sound is seeded from its own name, so a clip comes out the same on every run
// and whether it is made alone or with the others. A recipe only shapes samples; making the clip
// (seeding, fades at the ends, levelling, 16-bit rounding) is the synthesizer's.
//
//     void footstep(gm::synth::Builder& b) {
//         gm::synth::LowPass lp;
//         b.render(0.18, [&](double t) { return lp(b.noise.white(), 300) * gm::synth::env(t, 0.004, 35); });
//     }
//     const bool registered = gm::registerSounds({{"footstep", footstep}});
//
// The building blocks keep state per sample, so a recipe makes one of each per voice it needs.
// Phases are in cycles and times in seconds; everything runs at kSynthSampleRate.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <numbers>
#include <string>
#include <string_view>
#include <vector>

#include "host/audio/AudioClip.h"

namespace gm {

inline constexpr int kSynthSampleRate = 22050;  // plenty for game effects; half the memory of 44.1 kHz

namespace synth {

inline constexpr double kRate = kSynthSampleRate;
inline constexpr double kTau = 2 * std::numbers::pi;

// sin(2π·cycles) from a table: the synthesizer's hot loop, several times faster than std::sin and
// exact to about 1e-6, far below what 16-bit samples can hold. The table is filled during static
// initialisation: make sounds from main on, not from a static initialiser.
struct SineTable {
    static constexpr int kSize = 4096;
    double v[kSize + 1];
    SineTable() {
        for (int i = 0; i <= kSize; ++i) v[i] = std::sin(kTau * i / kSize);
    }
};
inline const SineTable kSineTable;

inline double cycleSine(double cycles) {
    auto whole = static_cast<double>(static_cast<long long>(cycles));
    if (whole > cycles) whole -= 1;  // floor, without a library call
    const double x = (cycles - whole) * SineTable::kSize;
    const auto i = static_cast<int>(x);
    return kSineTable.v[i] + (kSineTable.v[i + 1] - kSineTable.v[i]) * (x - i);
}

// xorshift64*: small, fast and the same on every platform.
class Noise {
public:
    explicit Noise(std::uint64_t seed) : s_(seed ? seed : 0x9E3779B97F4A7C15ull) {}
    double uniform() {  // 0..1
        s_ ^= s_ >> 12;
        s_ ^= s_ << 25;
        s_ ^= s_ >> 27;
        return static_cast<double>((s_ * 0x2545F4914F6CDD1Dull) >> 11) / 9007199254740992.0;
    }
    double white() { return uniform() * 2 - 1; }  // -1..1

private:
    std::uint64_t s_;
};

// Filter coefficients are worked out again only when the cutoff moves.
struct LowPass {  // one pole; cutoff in Hz
    double y = 0, lastCutoff = -1, a = 0;
    double operator()(double x, double cutoff) {
        if (cutoff != lastCutoff) {
            const double w = kTau * std::max(cutoff, 1.0) / kRate;
            a = w / (1 + w);
            lastCutoff = cutoff;
        }
        y += a * (x - y);
        return y;
    }
};

struct BandPass {  // state-variable filter; centre in Hz, q > 0, higher rings longer
    double low = 0, band = 0, lastCentre = -1, f = 0;
    double operator()(double x, double centre, double q) {
        if (centre != lastCentre) {
            f = 2 * cycleSine(0.5 * std::min(centre, kRate / 6) / kRate);
            lastCentre = centre;
        }
        low += f * band;
        const double high = x - low - band / q;
        band += f * high;
        return band;
    }
};

struct Osc {  // phase in cycles, so a changing frequency never jumps; frequencies in Hz, waves -1..1
    double phase = 0;
    double advance(double hz) {
        phase += hz / kRate;
        phase -= std::floor(phase);
        return phase;
    }
    double sine(double hz) { return cycleSine(advance(hz)); }
    double saw(double hz) { return advance(hz) * 2 - 1; }
    double square(double hz) { return advance(hz) < 0.5 ? 1.0 : -1.0; }
    double triangle(double hz) { return 1 - 4 * std::abs(advance(hz) - 0.5); }
};

// Rises linearly over `attack` seconds, then falls exponentially at `decay` per second.
inline double env(double t, double attack, double decay) {
    return t < attack ? t / attack : std::exp(-(t - attack) * decay);
}

inline double noteHz(int semitonesFromA4) {
    return 440.0 * std::pow(2.0, semitonesFromA4 / 12.0);
}

// What a recipe writes into: `render` calls sample(t) for every t = i / kRate of `seconds` and keeps
// the results (any scale; the clip is levelled afterwards). `noise` is seeded from the sound's name.
struct Builder {
    Noise noise;
    std::vector<double> out;
    template <class F>
    void render(double seconds, F&& sample) {
        const auto n = static_cast<std::size_t>(std::lround(seconds * kRate));
        out.resize(n);
        for (std::size_t i = 0; i < n; ++i) out[i] = sample(static_cast<double>(i) / kRate);
    }
};

}  // namespace synth

struct SoundRecipe {
    std::string name;               // what level data names the sound by
    void (*make)(synth::Builder&);  // renders it
    bool loops = false;             // made to repeat: no fade at the ends
};

// Adds recipes to the synthesizer's list, from a static initialiser (returns true for it to keep).
// Each name once: a second recipe of a name is a programmer error (an assert; it is ignored in
// release builds, the first one stays).
bool registerSounds(std::initializer_list<SoundRecipe> recipes);

// Makes the clip of one recipe, whether registered or not: its noise seeded from its name, 0.5 ms
// and 3 ms fades at the ends unless it loops, levelled to a peak of 85 % of full scale, rounded to
// the nearest 16-bit sample.
std::shared_ptr<const AudioClip> synthesize(const SoundRecipe& recipe);

// The names of every registered sound, sorted (so the order is the same whatever registers first).
const std::vector<std::string>& synthesizedSoundNames();
// One registered sound by name; nullptr for a name that is not registered.
std::shared_ptr<const AudioClip> synthesizeSound(std::string_view name);
// Every registered sound, in the order of synthesizedSoundNames().
std::vector<std::shared_ptr<const AudioClip>> synthesizeAllSounds();

}  // namespace gm
