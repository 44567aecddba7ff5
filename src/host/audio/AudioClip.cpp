/*
 * Turns WAV bytes into clips and clips back into WAV bytes. loadWav() reads a whole file into
 * memory and leaves the checking to parseWav(), while saveWav() writes out what encodeWav()
 * builds. Numbers pass through small helpers that handle one byte at a time, lowest first as WAV
 * stores them, so the byte order of the machine and the alignment of the data don't matter.
 */
#include "host/audio/AudioClip.h"

#include <cstring>
#include <fstream>
#include <iterator>

namespace gm {

namespace {

// Bytes 44 AC 00 00 (hex) give 0xAC44, which is 44100.
std::uint32_t read32(const std::uint8_t* p) {
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
           std::uint32_t(p[3]) << 24;
}
std::uint16_t read16(const std::uint8_t* p) {
    return static_cast<std::uint16_t>(p[0] | p[1] << 8);
}
void put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
void put16(std::vector<std::uint8_t>& out, std::uint16_t v) {
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}
void putTag(std::vector<std::uint8_t>& out, const char* tag) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(tag[i]));
}

std::shared_ptr<const AudioClip> refuse(std::string* error, const std::string& name, const std::string& why) {
    if (error) *error = name + ": not a usable WAV file: " + why;
    return nullptr;
}

}  // namespace

std::shared_ptr<const AudioClip> parseWav(std::span<const std::uint8_t> bytes, const std::string& name,
                                          std::string* error) {
    // The size test must come first, as the comparisons read up to byte 12. The RIFF size field at
    // byte 4 is not looked at.
    if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 ||
        std::memcmp(bytes.data() + 8, "WAVE", 4) != 0)
        return refuse(error, name, "no RIFF/WAVE header");

    bool haveFormat = false;
    int channels = 0, rate = 0, bits = 0;
    const std::uint8_t* data = nullptr;
    std::size_t dataSize = 0;
    std::size_t at = 12;
    // Walks the chunks and skips unknown ones. The format is judged only after the loop, so the
    // format and data chunks may come in either order. Fewer than 8 bytes left over at the end are
    // ignored.
    while (at + 8 <= bytes.size()) {
        const std::uint8_t* chunk = bytes.data() + at;
        const std::uint32_t size = read32(chunk + 4);
        // The loop condition guarantees at + 8 fits, so the subtraction can't wrap below zero.
        if (size > bytes.size() - at - 8) return refuse(error, name, "chunk runs past the end of the file");
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            // The fields read below end at byte 24 of the chunk, that is 8 bytes of header plus
            // these 16.
            if (size < 16) return refuse(error, name, "format chunk too short");
            const std::uint16_t format = read16(chunk + 8);
            if (format != 1)
                return refuse(error, name, "encoding " + std::to_string(format) + " is not plain PCM");
            channels = read16(chunk + 10);
            // A value too big for int turns negative here and is refused by the range check below.
            rate = static_cast<int>(read32(chunk + 12));
            bits = read16(chunk + 22);
            haveFormat = true;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            data = chunk + 8;
            dataSize = size;
        }
        // A 5-byte chunk advances by 8 + 5 + 1 = 14.
        at += 8 + size + (size & 1);  // chunks are padded to even sizes
    }
    if (!haveFormat) return refuse(error, name, "no format chunk");
    if (bits != 16) return refuse(error, name, std::to_string(bits) + "-bit samples (16-bit expected)");
    if (channels != 1 && channels != 2)
        return refuse(error, name, std::to_string(channels) + " channels (1 or 2 expected)");
    if (rate < 8000 || rate > 192000)
        return refuse(error, name, "sample rate " + std::to_string(rate) + " out of range");
    const std::size_t frameBytes = 2 * static_cast<std::size_t>(channels);
    if (!data || dataSize < frameBytes) return refuse(error, name, "no samples");

    auto clip = std::make_shared<AudioClip>();
    clip->name = name;
    clip->sampleRate = rate;
    // Rounds down, dropping an incomplete last frame: 10 bytes of stereo make 2 frames.
    const std::size_t frames = dataSize / frameBytes;
    clip->samples.resize(frames);
    for (std::size_t i = 0; i < frames; ++i) {
        const std::uint8_t* f = data + i * frameBytes;
        // Summed as int because two 16-bit samples can exceed 16 bits. Stereo 1000 and -500
        // average to 250.
        int sum = 0;
        for (int c = 0; c < channels; ++c) sum += static_cast<std::int16_t>(read16(f + 2 * c));
        clip->samples[i] = static_cast<std::int16_t>(sum / channels);
    }
    return clip;
}

std::shared_ptr<const AudioClip> loadWav(const std::filesystem::path& file, std::string* error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        if (error) *error = file.string() + ": cannot open sound file";
        return nullptr;
    }
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The clip is named after the file without folder or extension: door.wav becomes "door".
    return parseWav(bytes, file.stem().string(), error);
}

std::vector<std::uint8_t> encodeWav(const AudioClip& clip) {
    const auto dataSize = static_cast<std::uint32_t>(clip.samples.size() * 2);
    std::vector<std::uint8_t> out;
    out.reserve(44 + dataSize);
    putTag(out, "RIFF");
    // The RIFF size leaves out its own first 8 bytes, so it is the 44-byte header less 8, plus the
    // samples. 100 samples take 200 bytes: 236 is written here and the file is 244 bytes long.
    put32(out, 36 + dataSize);
    putTag(out, "WAVE");
    putTag(out, "fmt ");
    put32(out, 16);
    put16(out, 1);  // PCM
    put16(out, 1);  // mono
    put32(out, static_cast<std::uint32_t>(clip.sampleRate));
    // Bytes per second, then bytes per frame and bits per sample; all three follow from mono
    // 16-bit.
    put32(out, static_cast<std::uint32_t>(clip.sampleRate) * 2);
    put16(out, 2);
    put16(out, 16);
    putTag(out, "data");
    put32(out, dataSize);
    for (std::int16_t s : clip.samples) put16(out, static_cast<std::uint16_t>(s));
    return out;
}

bool saveWav(const AudioClip& clip, const std::filesystem::path& file, std::string* error) {
    const std::vector<std::uint8_t> bytes = encodeWav(clip);
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Flushing pushes buffered bytes out before the check, so a failed open, write or flush all
    // end up here. The old contents may be gone by then, since opening truncates.
    if (!out.flush()) {
        if (error) *error = file.string() + ": cannot write sound file";
        return false;
    }
    return true;
}

}  // namespace gm
