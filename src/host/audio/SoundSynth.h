#pragma once
// The game's own sounds, made at start-up from oscillators, filtered noise and envelopes. Every sound
// is seeded from its own name, so a clip comes out the same on every run and whether it is made alone
// or with the others. One sound takes about a millisecond to make (the 8 s music loop several),
// all of them together some tens of milliseconds in an optimised build.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "host/audio/AudioClip.h"

namespace gm {

inline constexpr int kSynthSampleRate = 22050;  // plenty for game effects; half the memory of 44.1 kHz

// The names of every synthesized sound, in a fixed order (see SoundSynth.cpp for what each sounds like).
const std::vector<std::string>& synthesizedSoundNames();
// One sound by name; nullptr for a name that is not in the list.
std::shared_ptr<const AudioClip> synthesizeSound(std::string_view name);
// Every sound of the list, in its order.
std::vector<std::shared_ptr<const AudioClip>> synthesizeAllSounds();

}  // namespace gm
