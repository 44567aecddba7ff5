/*
 * Collects named sound recipes while static initialisers run and renders them into 16-bit clips on
 * request. A render seeds a Builder from the name, lets the recipe fill its samples, then passes
 * them to finish for fades, levelling and rounding. Nothing rendered is kept here, so each request
 * does the whole work again.
 */
#include "host/audio/SoundSynth.h"

#include <cassert>
#include <cstdio>
#include <map>

namespace gm {

namespace {

struct Registry {
    // The transparent std::less<> lets find take a string_view without building a std::string.
    std::map<std::string, SoundRecipe, std::less<>> recipes;
    std::vector<std::string> names;  // the keys of recipes, in their order
};

Registry& registry() {  // filled from static initialisers, so made on first use
    static Registry r;
    return r;
}

std::uint64_t seedOf(std::string_view name) {  // FNV-1a
    std::uint64_t h = 1469598103934665603ull;
    for (char c : name) h = (h ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    return h;
}

// Changes s in place. An empty s gives zero-length fades and a clip without samples.
std::shared_ptr<const AudioClip> finish(const SoundRecipe& recipe, std::vector<double>& s) {
    if (!recipe.loops) {  // short fades, so no sound starts or stops with a click it was not made to have
        // At 22050 Hz the fades are 11 and 66 samples; the cap at half the length keeps them from
        // overlapping in very short sounds.
        const std::size_t in =
            std::min<std::size_t>(s.size() / 2, static_cast<std::size_t>(0.0005 * synth::kRate));
        const std::size_t out =
            std::min<std::size_t>(s.size() / 2, static_cast<std::size_t>(0.003 * synth::kRate));
        for (std::size_t i = 0; i < in; ++i) s[i] *= static_cast<double>(i) / static_cast<double>(in);
        for (std::size_t i = 0; i < out; ++i)
            s[s.size() - 1 - i] *= static_cast<double>(i) / static_cast<double>(out);
    }
    double peak = 0;
    for (double x : s) peak = std::max(peak, std::abs(x));
    // Silence has peak 0 and gets gain 0, which avoids a division by zero.
    const double gain = peak > 0 ? 0.85 / peak : 0;
    auto clip = std::make_shared<AudioClip>();
    clip->name = recipe.name;
    clip->sampleRate = kSynthSampleRate;
    clip->samples.resize(s.size());
    for (std::size_t i = 0; i < s.size(); ++i) {
        const double v = std::clamp(s[i] * gain, -1.0, 1.0) * 32767;
        // The cast truncates toward zero, so half is added away from zero first: the peak 0.85 *
        // 32767 = 27851.95 becomes 27852.
        clip->samples[i] = static_cast<std::int16_t>(v + (v >= 0 ? 0.5 : -0.5));  // to nearest
    }
    return clip;
}

}  // namespace

bool registerSounds(std::initializer_list<SoundRecipe> recipes) {
    Registry& r = registry();
    for (const SoundRecipe& recipe : recipes) {
        assert(recipe.make && "give every sound recipe a function that renders it");
        if (!recipe.make) continue;
        // emplace leaves an existing entry alone, and the continue below keeps names free of the
        // duplicate.
        if (!r.recipes.emplace(recipe.name, recipe).second) {
            // Two recipes of one name would make a level's sound depend on the link order.
            std::fprintf(stderr, "error: two sounds are registered as \"%s\"\n", recipe.name.c_str());
            assert(false && "give each synthesized sound its own name");
            continue;
        }
        // Inserting in sorted position keeps names in step with the map, whose order
        // synthesizeAllSounds follows.
        r.names.insert(std::upper_bound(r.names.begin(), r.names.end(), recipe.name), recipe.name);
    }
    return true;
}

std::shared_ptr<const AudioClip> synthesize(const SoundRecipe& recipe) {
    assert(recipe.make && "give the sound recipe a function that renders it");
    synth::Builder b{synth::Noise(seedOf(recipe.name)), {}};
    if (recipe.make) recipe.make(b);
    return finish(recipe, b.out);
}

const std::vector<std::string>& synthesizedSoundNames() {
    return registry().names;
}

std::shared_ptr<const AudioClip> synthesizeSound(std::string_view name) {
    const auto& recipes = registry().recipes;
    auto it = recipes.find(name);
    return it == recipes.end() ? nullptr : synthesize(it->second);
}

std::vector<std::shared_ptr<const AudioClip>> synthesizeAllSounds() {
    std::vector<std::shared_ptr<const AudioClip>> out;
    out.reserve(registry().recipes.size());
    for (const auto& [name, recipe] : registry().recipes) out.push_back(synthesize(recipe));
    return out;
}

}  // namespace gm
