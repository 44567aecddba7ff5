/*
 * Keeps a list of playing voices and has the backend make them audible. A request from a source
 * goes through play(), which looks up the clip, frees a slot if needed, works out the mix and
 * starts the voice. After that endFrame() moves each voice along its clip, ends those that are
 * done and sends the backend fresh mixes. Voices are appended as they start, so the list runs from
 * oldest to newest, and makeRoom() relies on that order. Loops that may end voices run backwards,
 * because endVoice() shifts the later ones down.
 */
#include "host/audio/Audio.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "host/audio/AudioListener.h"
#include "host/audio/AudioSource.h"
#include "host/audio/SoundSynth.h"
#include "host/core/Transform.h"
#include "host/level/LevelLibrary.h"

namespace gm {

namespace {

Audio* gCurrent = nullptr;

constexpr float kMinPitch = 0.05f;
constexpr float kMaxPitch = 4.0f;
// Frame times are sums of doubles: 25 frames of 0.02 s may fall a hair short of 0.5 s.
constexpr double kEndTolerance = 1e-6;

// The finite test comes first because std::clamp would let a NaN through. Infinity takes the
// fallback too, not the nearer bound: an infinite volume plays at 1, an infinite spatialBlend
// counts as 0.
float clampOr(float value, float lo, float hi, float fallback) {
    return std::isfinite(value) ? std::clamp(value, lo, hi) : fallback;
}

}  // namespace

Audio::Audio(Host& host, AudioOptions options) : host_(host), library_(options.library) {
    assert(!gCurrent && "only one Audio at a time: destroy the old one before making another");
    backend_ = std::move(options.backend);
    if (!backend_ && !options.headless) backend_ = openOpenAlBackend(host.log());
    // From here on backend_ is never null, which is why the other methods call it without a check.
    if (!backend_) backend_ = std::make_unique<SilentBackend>();
    if (options.synthesizeSounds && options.preloadSounds) {
        for (auto& clip : synthesizeAllSounds()) addClip(std::move(clip));
    } else if (options.synthesizeSounds) {
        for (const std::string& name : synthesizedSoundNames()) {
            if (library_) library_->registerAsset("sound", name);
            clips_[name] = nullptr;
        }
    }
    gCurrent = this;
    host_.addSystem(this);
}

Audio::~Audio() {
    for (const Voice& v : voices_) backend_->stop(v.id);
    voices_.clear();
    host_.removeSystem(this);
    // Sources that outlive this object then find no current Audio, and their stop() does nothing.
    if (gCurrent == this) gCurrent = nullptr;
}

Audio* Audio::current() {
    return gCurrent;
}

bool Audio::silent() const {
    return dynamic_cast<const SilentBackend*>(backend_.get()) != nullptr;
}

void Audio::addClip(std::shared_ptr<const AudioClip> clip) {
    if (!clip) return;
    if (library_) library_->registerAsset("sound", clip->name);
    const std::string name = clip->name;
    // Voices already playing a replaced clip hold their own shared pointer to it, so they finish
    // with the old samples.
    clips_[name] = std::move(clip);
}

std::shared_ptr<const AudioClip> Audio::clip(std::string_view name) {
    auto it = clips_.find(name);
    if (it == clips_.end()) return nullptr;
    // A null entry is a name offered at construction but not made yet. The result is stored, so
    // later calls share one clip; if it comes back null, the next request tries again.
    if (!it->second) it->second = synthesizeSound(name);
    return it->second;
}

std::vector<std::string> Audio::clipNames() const {
    std::vector<std::string> out;
    for (const auto& [name, c] : clips_) out.push_back(name);
    return out;
}

void Audio::setListenerVolume(float volume) {
    if (!std::isfinite(volume)) return;
    listenerVolume_ = std::clamp(volume, 0.0f, 1.0f);
    backend_->setListenerGain(listenerVolume_);
}

void Audio::setPaused(bool paused) {
    if (paused == paused_) return;
    paused_ = paused;
    backend_->setPaused(paused);
}

std::vector<Audio::VoiceState> Audio::voices() const {
    std::vector<VoiceState> out;
    for (const Voice& v : voices_) out.push_back({v.owner, v.clip->name, v.position, v.oneShot, v.mix});
    return out;
}

void Audio::readListener() {
    if (const AudioListener* l = AudioListener::active()) {
        listenerPosition_ = l->transform().position();
        listenerRotation_ = l->transform().rotation();
    } else {
        listenerPosition_ = glm::vec3(0.0f);
        listenerRotation_ = glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
    }
}

// Gain is volume times the voice's scale: 0.8 with a one-shot scale of 0.5 gives 0.4. Blending
// shortens the offset from the listener: a source 4 m straight ahead at blend 0.5 ends up at (0,
// 0, -2). At blend 0 the position stays zero.
VoiceMix Audio::mixFor(const AudioSource& source, const Voice& voice) const {
    VoiceMix mix;
    mix.gain = clampOr(source.volume, 0, 1, 1) * voice.scale;
    mix.pitch = clampOr(source.pitch, kMinPitch, kMaxPitch, 1);
    mix.loop = !voice.oneShot && source.loop;
    const float blend = clampOr(source.spatialBlend, 0, 1, 0);
    if (blend > 0) {
        // Into the listener's frame (x right, y up, z ahead), then the device's (z behind).
        glm::vec3 p = glm::inverse(listenerRotation_) * (source.transform().position() - listenerPosition_);
        mix.position = glm::vec3(p.x, p.y, -p.z) * blend;
    }
    return mix;
}

void Audio::play(AudioSource& source, const AssetRef& clipRef, float volumeScale, bool oneShot) {
    if (clipRef.name.empty()) return;
    std::shared_ptr<const AudioClip> c = clip(clipRef.name);
    if (!c || c->samples.empty()) {
        // insert() reports true only for a new name, so a missing sound is logged once, however
        // often it is asked for.
        if (reportedMissing_.insert(clipRef.name).second)
            host_.log().error("audio: no sound named \"" + clipRef.name + "\" (on " + source.object().name() +
                              ")");
        return;
    }
    // A restart ends the source's own voice before makeRoom() counts, so it reuses that slot and
    // does not push out another voice. One-shots of the same source play on.
    if (!oneShot) {
        for (std::size_t i = voices_.size(); i-- > 0;)
            if (voices_[i].owner == &source && !voices_[i].oneShot) endVoice(i);
    }
    makeRoom();
    readListener();
    Voice v;
    v.source = &source;
    v.owner = &source;
    v.clip = c;
    v.scale = clampOr(volumeScale, 0, 1, 1);
    v.oneShot = oneShot;
    v.mix = mixFor(source, v);
    v.id = backend_->start(c, v.mix, 0);
    voices_.push_back(std::move(v));

    const VoiceMix& m = voices_.back().mix;
    played_.push_back(
        {c->name, source.object().name(), m.gain, m.pitch, m.loop, oneShot, host_.clock().unscaledTime()});
    if (played_.size() > kPlayedKept) played_.pop_front();
}

void Audio::makeRoom() {
    if (voices_.size() < kMaxVoices) return;
    auto oldestOneShot =
        std::find_if(voices_.begin(), voices_.end(), [](const Voice& v) { return v.oneShot; });
    // With no one-shot left to drop, index 0 is the voice started longest ago, even if it loops.
    endVoice(oldestOneShot != voices_.end() ? static_cast<std::size_t>(oldestOneShot - voices_.begin()) : 0);
}

void Audio::endVoice(std::size_t index) {
    backend_->stop(voices_[index].id);
    voices_.erase(voices_.begin() + static_cast<std::ptrdiff_t>(index));
}

void Audio::stop(const AudioSource& source) {
    for (std::size_t i = voices_.size(); i-- > 0;)
        if (voices_[i].owner == &source) endVoice(i);
}

bool Audio::isPlaying(const AudioSource& source) const {
    return std::any_of(voices_.begin(), voices_.end(), [&](const Voice& v) { return v.owner == &source; });
}

void Audio::endFrame() {
    // While paused, positions stand still, but the loop still runs, so ended sources are dropped
    // and volume changes still reach the backend.
    const double dt = paused_ ? 0.0 : host_.clock().unscaledDeltaTime();
    readListener();
    for (std::size_t i = voices_.size(); i-- > 0;) {
        Voice& v = voices_[i];
        const AudioSource* source = v.source.get();
        if (!source || !source->isActiveAndEnabled()) {  // sources stop themselves; this is the safety net
            // endVoice() erases the element v refers to, so v must not be touched afterwards.
            endVoice(i);
            continue;
        }
        v.mix = mixFor(*source, v);
        // Pitch scales the step: at pitch 2 a 0.02 s frame moves the voice 0.04 s into its clip.
        v.position += dt * v.mix.pitch;
        const double length = v.clip->length();
        if (v.position >= length - kEndTolerance) {
            if (!v.mix.loop) {
                endVoice(i);
                continue;
            }
            // The overshoot is kept so loops don't drift: 0.52 s in a 0.5 s clip becomes 0.02 s.
            v.position = std::fmod(v.position, length);
        }
        backend_->update(v.id, v.mix);
    }
}

}  // namespace gm
