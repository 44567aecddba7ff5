// WAV files in and out: what a written clip reads back as, stereo mixed down, and damaged or foreign
// files refused with a line that says which file and why.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "host/audio/AudioClip.h"

namespace gm::test {
namespace {

using Bytes = std::vector<std::uint8_t>;

// The 300 samples climb by 217 each, from -32768 at i = 0 to 299 * 217 - 32768 = 32115, so they
// span nearly the whole 16-bit range without overflowing the cast.
AudioClip ramp() {
    AudioClip c;
    c.name = "ramp";
    c.sampleRate = 11025;
    for (int i = 0; i < 300; ++i) c.samples.push_back(static_cast<std::int16_t>(i * 217 - 32768));
    return c;
}

// Writes the low byte first, as WAV stores its numbers, over two bytes that must already exist:
// nothing here grows the buffer or checks the range.
void put16(Bytes& b, std::size_t at, std::uint16_t v) {
    b[at] = static_cast<std::uint8_t>(v);
    b[at + 1] = static_cast<std::uint8_t>(v >> 8);
}

TEST(AudioClipWav, WrittenClipReadsBackTheSameThroughAFile) {
    const AudioClip clip = ramp();
    const auto file =
        std::filesystem::temp_directory_path() / ("gm-audio-" + std::to_string(::getpid()) + ".wav");
    std::string error;
    ASSERT_TRUE(saveWav(clip, file, &error)) << error;
    auto back = loadWav(file, &error);
    // Removed before the assertion below, which would leave the test early and the file behind if
    // loading failed.
    std::filesystem::remove(file);
    ASSERT_NE(back, nullptr) << error;
    EXPECT_EQ(back->sampleRate, 11025);
    EXPECT_EQ(back->samples, clip.samples);
    EXPECT_EQ(back->name, file.stem().string());
    EXPECT_NEAR(back->length(), 300.0 / 11025, 1e-12);
}

TEST(AudioClipWav, StereoIsMixedDownAndUnknownChunksAreSkipped) {
    // A stereo file with a "LIST" chunk of odd size (padded) before the samples.
    Bytes b = encodeWav(ramp());
    // Keeps the 12-byte RIFF header and the 24-byte format chunk, and drops the mono data chunk
    // after them.
    Bytes stereo(b.begin(), b.begin() + 36);
    put16(stereo, 22, 2);  // channels
    put16(stereo, 32, 4);  // block align
    // The size field says 3 and leaves out the final padding 0. A reader that skipped only 3 bytes
    // would look for the next chunk one byte too early.
    const Bytes list = {'L', 'I', 'S', 'T', 3, 0, 0, 0, 'a', 'b', 'c', 0};
    stereo.insert(stereo.end(), list.begin(), list.end());
    const Bytes frames = {'d', 'a', 't', 'a', 8, 0, 0, 0, 0x10, 0x00, 0x30, 0x00, 0xFE, 0xFF, 0xFC, 0xFF};
    stereo.insert(stereo.end(), frames.begin(), frames.end());
    std::string error;
    auto clip = parseWav(stereo, "stereo", &error);
    ASSERT_NE(clip, nullptr) << error;
    // 0x10 and 0x30 average to 0x20. 0xFFFE is -2 and 0xFFFC is -4, which average to -3, so the
    // mixing must treat samples as signed.
    EXPECT_EQ(clip->samples, (std::vector<std::int16_t>{0x20, -3}));
}

TEST(AudioClipWav, DamagedOrForeignFilesAreRefusedWithTheReason) {
    const Bytes good = encodeWav(ramp());
    struct Case {
        const char* what;
        Bytes bytes;
        const char* reason;
    };
    auto with16 = [&](std::size_t at, std::uint16_t v) {
        Bytes b = good;
        put16(b, at, v);
        return b;
    };
    // The ramp has 600 bytes of samples after 44 bytes of headers: cut at 100 bytes, only 56 of
    // them are left, and cut at 36 the data chunk is gone altogether.
    std::vector<Case> cases = {
        {"empty", {}, "no RIFF/WAVE header"},
        {"text", Bytes{'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd', '!'}, "no RIFF/WAVE header"},
        {"cut short", Bytes(good.begin(), good.begin() + 100), "chunk runs past the end of the file"},
        {"float samples", with16(20, 3), "encoding 3 is not plain PCM"},
        {"8-bit", with16(34, 8), "8-bit samples (16-bit expected)"},
        {"six channels", with16(22, 6), "6 channels (1 or 2 expected)"},
        {"no samples", Bytes(good.begin(), good.begin() + 36), "no samples"},
        {"no format",
         [&] {
             Bytes b = good;
             b[12] = 'j';  // the format chunk becomes an unknown one
             return b;
         }(),
         "no format chunk"},
        {"rate 0",
         [&] {
             Bytes b = good;
             // Clears only the low half of the 32-bit rate; 11025 fits in 16 bits, so the high
             // half is 0 already.
             put16(b, 24, 0);
             return b;
         }(),
         "sample rate 0 out of range"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string error;
        EXPECT_EQ(parseWav(c.bytes, "gun.wav", &error), nullptr);
        EXPECT_EQ(error, std::string("gun.wav: not a usable WAV file: ") + c.reason);
    }
}

TEST(AudioClipWav, AMissingFileIsAnError) {
    std::string error;
    EXPECT_EQ(loadWav("/nonexistent/shot.wav", &error), nullptr);
    EXPECT_EQ(error, "/nonexistent/shot.wav: cannot open sound file");
}

}  // namespace
}  // namespace gm::test
