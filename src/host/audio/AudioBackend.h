#pragma once
// Where the sound goes. Audio (Audio.h) keeps every voice's state and timing itself and tells the
// backend only what to make audible, so the silent backend and a real device agree on what is
// playing, frame for frame.

#include <cstdint>
#include <glm/vec3.hpp>
#include <memory>

#include "host/audio/AudioClip.h"

namespace gm {

class Log;

// What a voice sounds like this frame.
struct VoiceMix {
    float gain = 1;   // 0..1: the source's volume times a one-shot's scale
    float pitch = 1;  // playback rate, 0.05..4
    bool loop = false;
    glm::vec3 position{0.0f};  // relative to the listener (x right, y up, -z ahead), metres; 0 for 2D sound
};

class AudioBackend {
public:
    using VoiceId = std::uint32_t;  // never 0 for a live voice

    virtual ~AudioBackend() = default;
    virtual const char* name() const = 0;
    // Starts the clip from `offsetSeconds`; 0 when the device could not start it (the voice is then
    // silent, but Audio still counts it as playing).
    virtual VoiceId start(const std::shared_ptr<const AudioClip>& clip, const VoiceMix& mix,
                          double offsetSeconds) = 0;
    virtual void update(VoiceId voice, const VoiceMix& mix) = 0;
    virtual void stop(VoiceId voice) = 0;
    virtual void setPaused(bool paused) = 0;
    virtual void setListenerGain(float gain) = 0;  // 0..1
};

// Plays nothing: for headless runs, tests and machines without a sound device.
class SilentBackend final : public AudioBackend {
public:
    const char* name() const override { return "silent"; }
    VoiceId start(const std::shared_ptr<const AudioClip>&, const VoiceMix&, double) override { return 0; }
    void update(VoiceId, const VoiceMix&) override {}
    void stop(VoiceId) override {}
    void setPaused(bool) override {}
    void setListenerGain(float) override {}
};

// The default output device through OpenAL Soft; nullptr (with an info line) when none opens.
// ALSOFT_DRIVERS=null in the environment gives a device that mixes into nothing, for tests.
std::unique_ptr<AudioBackend> openOpenAlBackend(Log& log);

}  // namespace gm
