#include <AL/al.h>
#include <AL/alc.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <unordered_map>

#include "host/audio/AudioBackend.h"
#include "host/core/Log.h"

namespace gm {

namespace {

class OpenAlBackend final : public AudioBackend {
public:
    OpenAlBackend(ALCdevice* device, ALCcontext* context) : device_(device), context_(context) {
        alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
    }
    ~OpenAlBackend() override {
        for (auto& [id, source] : sources_) alDeleteSources(1, &source);
        for (auto& [clip, buffer] : buffers_) alDeleteBuffers(1, &buffer.id);
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(context_);
        alcCloseDevice(device_);
    }

    const char* name() const override { return "openal"; }

    VoiceId start(const std::shared_ptr<const AudioClip>& clip, const VoiceMix& mix,
                  double offsetSeconds) override {
        const ALuint buffer = bufferFor(clip);
        if (!buffer) return 0;
        alGetError();
        ALuint source = 0;
        alGenSources(1, &source);
        if (alGetError() != AL_NO_ERROR) return 0;  // out of device voices: this one stays silent
        alSourcei(source, AL_BUFFER, static_cast<ALint>(buffer));
        alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
        alSourcef(source, AL_REFERENCE_DISTANCE, kReferenceDistance);
        alSourcef(source, AL_MAX_DISTANCE, kMaxDistance);
        apply(source, mix);
        alSourcef(source, AL_SEC_OFFSET, static_cast<ALfloat>(offsetSeconds));
        if (paused_) {
            alSourcePause(source);  // a paused source waits for the resume
        } else {
            alSourcePlay(source);
        }
        const VoiceId id = nextId_++;
        if (nextId_ == 0) nextId_ = 1;
        sources_[id] = source;
        return id;
    }

    void update(VoiceId voice, const VoiceMix& mix) override {
        if (auto it = sources_.find(voice); it != sources_.end()) apply(it->second, mix);
    }

    void stop(VoiceId voice) override {
        auto it = sources_.find(voice);
        if (it == sources_.end()) return;
        alSourceStop(it->second);
        alDeleteSources(1, &it->second);
        sources_.erase(it);
    }

    void setPaused(bool paused) override {
        paused_ = paused;
        for (auto& [id, source] : sources_) {
            if (paused) {
                alSourcePause(source);
                continue;
            }
            // A source the device already finished stays finished: playing it again would restart it.
            ALint state = AL_STOPPED;
            alGetSourcei(source, AL_SOURCE_STATE, &state);
            if (state == AL_PAUSED || state == AL_INITIAL) alSourcePlay(source);
        }
    }

    void setListenerGain(float gain) override { alListenerf(AL_GAIN, gain); }

private:
    // Full loudness within 2 m, then falling off with distance; beyond 50 m no quieter.
    static constexpr ALfloat kReferenceDistance = 2.0f;
    static constexpr ALfloat kMaxDistance = 50.0f;

    struct Buffer {
        std::weak_ptr<const AudioClip> clip;  // to drop the buffer when a clip address is reused
        ALuint id = 0;
    };

    ALuint bufferFor(const std::shared_ptr<const AudioClip>& clip) {
        auto it = buffers_.find(clip.get());
        if (it != buffers_.end() && it->second.clip.lock() == clip) return it->second.id;
        if (it != buffers_.end()) {
            alDeleteBuffers(1, &it->second.id);
            buffers_.erase(it);
        }
        alGetError();
        ALuint id = 0;
        alGenBuffers(1, &id);
        alBufferData(id, AL_FORMAT_MONO16, clip->samples.data(),
                     static_cast<ALsizei>(clip->samples.size() * 2), clip->sampleRate);
        if (alGetError() != AL_NO_ERROR) {
            alDeleteBuffers(1, &id);
            return 0;
        }
        buffers_[clip.get()] = {clip, id};
        return id;
    }

    static void apply(ALuint source, const VoiceMix& mix) {
        alSourcef(source, AL_GAIN, mix.gain);
        alSourcef(source, AL_PITCH, mix.pitch);
        alSourcei(source, AL_LOOPING, mix.loop ? AL_TRUE : AL_FALSE);
        alSource3f(source, AL_POSITION, mix.position.x, mix.position.y, mix.position.z);
    }

    ALCdevice* device_;
    ALCcontext* context_;
    std::unordered_map<VoiceId, ALuint> sources_;
    std::unordered_map<const AudioClip*, Buffer> buffers_;
    VoiceId nextId_ = 1;
    bool paused_ = false;
};

// Sends the process's standard error to /dev/null while it lives. The sound libraries write their
// own lines there while they look for a device (a machine without sound gets a dozen), which the
// player cannot act on; the game says in one line of its own what it found. Only for the device's
// opening, on the game thread, before anything else of the game writes there.
class QuietStandardError {
public:
    QuietStandardError() {
        std::fflush(stderr);
        saved_ = ::dup(STDERR_FILENO);
        const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (saved_ >= 0 && null >= 0) ::dup2(null, STDERR_FILENO);
        if (null >= 0) ::close(null);
    }
    ~QuietStandardError() {
        std::fflush(stderr);
        if (saved_ < 0) return;
        ::dup2(saved_, STDERR_FILENO);
        ::close(saved_);
    }
    QuietStandardError(const QuietStandardError&) = delete;
    QuietStandardError& operator=(const QuietStandardError&) = delete;

private:
    int saved_ = -1;
};

struct Opened {
    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    bool started = false;
};

Opened openDevice() {
    const QuietStandardError quiet;
    Opened o;
    o.device = alcOpenDevice(nullptr);
    if (!o.device) return o;
    o.context = alcCreateContext(o.device, nullptr);
    o.started = o.context && alcMakeContextCurrent(o.context);
    return o;
}

}  // namespace

std::unique_ptr<AudioBackend> openOpenAlBackend(Log& log) {
    const Opened opened = openDevice();
    ALCdevice* device = opened.device;
    ALCcontext* context = opened.context;
    if (!device) {
        log.info("audio: no sound device, playing silently");
        return nullptr;
    }
    if (!opened.started) {
        if (context) alcDestroyContext(context);
        alcCloseDevice(device);
        log.info("audio: the sound device would not start, playing silently");
        return nullptr;
    }
    const ALCchar* deviceName = alcGetString(device, ALC_DEVICE_SPECIFIER);
    log.info(std::string("audio: playing on ") + (deviceName ? deviceName : "the default device"));
    return std::make_unique<OpenAlBackend>(device, context);
}

}  // namespace gm
