#pragma once
// A sound as the game plays it: mono 16-bit PCM samples at a sample rate. Clips come from WAV files
// or from the sound synthesizer (SoundSynth.h); either way they are immutable once made and shared
// by every source that plays them.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace gm {

struct AudioClip {
    std::string name;                   // what level data names it by: { "sound": name }
    int sampleRate = 22050;             // samples per second, 8000..192000
    std::vector<std::int16_t> samples;  // mono

    double length() const { return sampleRate > 0 ? static_cast<double>(samples.size()) / sampleRate : 0.0; }
};

// Reads a RIFF/WAVE file of uncompressed 16-bit PCM, mono or stereo (stereo is mixed down to mono).
// Anything else (truncated chunks, another encoding, no samples) is refused: nullptr with *error set
// to one line naming the file and what is wrong.
std::shared_ptr<const AudioClip> loadWav(const std::filesystem::path& file, std::string* error);
std::shared_ptr<const AudioClip> parseWav(std::span<const std::uint8_t> bytes, const std::string& name,
                                          std::string* error);

// The clip as a mono 16-bit WAV file (tools, tests). False with *error set when it cannot be written.
std::vector<std::uint8_t> encodeWav(const AudioClip& clip);
bool saveWav(const AudioClip& clip, const std::filesystem::path& file, std::string* error);

}  // namespace gm
