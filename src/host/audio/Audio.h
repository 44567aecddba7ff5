#pragma once
// The sound system: the clips the game can play, every playing voice, the listener's master volume
// and pause, and the one way sources reach the device. One Audio lives at a time (Audio::current()),
// made after the host and destroyed before it; main makes it at start-up, tests make their own.
//
// Timing. Sound plays in real time: voices advance by the host's unscaled frame time (times their
// pitch) at the end of each frame, whatever the game's time scale, so sounds go on at game speed 0
// (death) and 0.5 (slow time). The listener pause (setPaused) holds every voice where it is, and a
// voice started while paused waits for the resume. A non-looping voice ends once its clip's length
// divided by its pitch has passed: a 0.5 s clip played at the start of a frame is still playing after
// 0.48 s of 0.02 s frames and has ended after 0.5 s.
//
// Backends. headless (or no device that opens) gives the silent backend: the same voices and timing,
// nothing audible. Either way, played() records every play request, for tests and replays.
//
// Sounds. With synthesizeSounds, the names of every sound registered with the synthesizer
// (SoundSynth.h; the game registers its own) are registered with options.library as "sound" assets
// at construction, so a level that names a sound the game does not have is refused at load. Each
// sound is made the first time it is asked for, or all of them at construction with preloadSounds
// (the game does that, so no frame waits; tests pay only for what they play).

#include <cstdint>
#include <deque>
#include <glm/gtc/quaternion.hpp>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "host/audio/AudioBackend.h"
#include "host/audio/AudioClip.h"
#include "host/core/Host.h"
#include "host/core/Value.h"

namespace gm {

class AudioSource;
class LevelLibrary;

struct AudioOptions {
    bool headless = false;            // the silent backend; no device is opened
    LevelLibrary* library = nullptr;  // told the name of every clip added (not owned; may be null)
    bool synthesizeSounds = true;     // offer every sound registered with the synthesizer
    bool preloadSounds = false;       // make them all at construction rather than on first use
    // A backend to use instead of opening one (tests); overrides headless.
    std::unique_ptr<AudioBackend> backend;
};

class Audio final : public HostSystem {
public:
    // Voices beyond this steal the oldest one-shot (or the oldest voice): a burst of gunfire never
    // runs the device out of sources.
    static constexpr std::size_t kMaxVoices = 64;
    static constexpr std::size_t kPlayedKept = 512;  // newest play records kept in played()

    explicit Audio(Host& host, AudioOptions options = {});
    ~Audio() override;
    Audio(const Audio&) = delete;
    Audio& operator=(const Audio&) = delete;

    // The live Audio, or nullptr when there is none (sources are then silent and never playing).
    static Audio* current();

    const char* backendName() const { return backend_->name(); }
    bool silent() const;

    // ---- clips -----------------------------------------------------------------------------------
    // Adds or replaces the clip of that name, and registers the name with the level library.
    void addClip(std::shared_ptr<const AudioClip> clip);
    // The clip of that name (a synthesized one is made now if it was not yet); nullptr when unknown.
    std::shared_ptr<const AudioClip> clip(std::string_view name);
    std::vector<std::string> clipNames() const;

    // ---- the listener ----------------------------------------------------------------------------
    // Master volume, 0..1 (values outside are clamped, non-finite ones ignored). Kept for the whole
    // run, across scene loads.
    void setListenerVolume(float volume);
    float listenerVolume() const { return listenerVolume_; }
    // Holds every sound where it is (pause menu); false lets them go on.
    void setPaused(bool paused);
    bool paused() const { return paused_; }

    // ---- what is playing -------------------------------------------------------------------------
    struct Played {
        std::string clip;
        std::string object;  // the source's scene object
        float volume;        // source volume times the one-shot scale, 0..1
        float pitch;
        bool loop;
        bool oneShot;
        double time;  // unscaled seconds since the host started
    };
    const std::deque<Played>& played() const { return played_; }
    void clearPlayed() { played_.clear(); }

    struct VoiceState {
        const AudioSource* source;
        std::string clip;
        double position;  // seconds into the clip
        bool oneShot;
        VoiceMix mix;  // as last given to the backend
    };
    std::vector<VoiceState> voices() const;

    // ---- used by AudioSource ---------------------------------------------------------------------
    // The source's own clip (restarting it) or a one-shot over whatever else it plays.
    void play(AudioSource& source, const AssetRef& clip, float volumeScale, bool oneShot);
    void stop(const AudioSource& source);
    bool isPlaying(const AudioSource& source) const;

    void endFrame() override;

private:
    struct Voice {
        Ref<AudioSource> source;
        const AudioSource* owner;  // identity only, for stop() while the source is being destroyed
        std::shared_ptr<const AudioClip> clip;
        double position = 0;
        float scale = 1;
        bool oneShot = false;
        AudioBackend::VoiceId id = 0;
        VoiceMix mix;
    };

    void readListener();
    VoiceMix mixFor(const AudioSource& source, const Voice& voice) const;
    void endVoice(std::size_t index);
    void makeRoom();

    Host& host_;
    LevelLibrary* library_;
    std::unique_ptr<AudioBackend> backend_;
    std::map<std::string, std::shared_ptr<const AudioClip>, std::less<>>
        clips_;  // null: synthesized when asked
    std::vector<Voice> voices_;
    std::deque<Played> played_;
    std::set<std::string, std::less<>> reportedMissing_;
    glm::vec3 listenerPosition_{0.0f};
    glm::quat listenerRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    float listenerVolume_ = 1;
    bool paused_ = false;
};

}  // namespace gm
