// Audio sources and the listener through a recording backend: what plays, for how long, how loud and
// how fast, what pausing, muting, disabling and destroying do, and what reaches the device.

#include <cmath>
#include <glm/gtc/quaternion.hpp>
#include <limits>
#include <string>
#include <vector>

#include "fixtures/HostFixture.h"
#include "host/audio/Audio.h"
#include "host/audio/AudioListener.h"
#include "host/audio/AudioSource.h"
#include "host/audio/SoundSynth.h"
#include "host/core/Transform.h"
#include "host/level/LevelLibrary.h"

namespace gm::test {
namespace {

// Silent, but keeps what the device was told.
struct DeviceLog {
    std::vector<std::string> starts;  // clip names
    std::vector<AudioBackend::VoiceId> stops;
    std::vector<bool> pauses;
    std::vector<float> listenerGains;
    // The mix most recently passed to start or update, for whichever voice that was. Tests that
    // read it have one voice left or have just started one.
    VoiceMix lastMix;
    // Starts minus stops. It gets back to 0 only if the Audio also calls stop for voices that ran
    // out by themselves, which several tests rely on.
    int live = 0;
};

// Stands in for a device: it hands out voice ids counting up from 1 and writes each call into a
// log that the fixture owns. The Audio takes ownership of the backend, so the tests read the log
// and not the backend itself.
class RecordingBackend final : public AudioBackend {
public:
    explicit RecordingBackend(DeviceLog& log) : log_(log) {}
    const char* name() const override { return "recording"; }
    VoiceId start(const std::shared_ptr<const AudioClip>& clip, const VoiceMix& mix, double) override {
        log_.starts.push_back(clip->name);
        log_.lastMix = mix;
        ++log_.live;
        return next_++;
    }
    void update(VoiceId, const VoiceMix& mix) override { log_.lastMix = mix; }
    void stop(VoiceId voice) override {
        log_.stops.push_back(voice);
        --log_.live;
    }
    void setPaused(bool paused) override { log_.pauses.push_back(paused); }
    void setListenerGain(float gain) override { log_.listenerGains.push_back(gain); }

private:
    // A reference, so the log has to outlive the backend and the Audio that owns it.
    DeviceLog& log_;
    VoiceId next_ = 1;
};

// A clip of exactly `seconds` at 1000 samples per second.
std::shared_ptr<const AudioClip> tone(std::string name, double seconds) {
    auto c = std::make_shared<AudioClip>();
    c->name = std::move(name);
    c->sampleRate = 1000;
    // Rounds instead of truncating, so that a product just below a whole number does not lose a
    // sample: 0.5 s gives 500 samples. Their value is the same throughout, since only the length
    // matters to these tests.
    c->samples.assign(static_cast<std::size_t>(std::lround(seconds * 1000)), 1000);
    return c;
}

const AssetRef kHalf{"sound", "half"};    // 0.5 s
const AssetRef kShort{"sound", "short"};  // 0.1 s

class AudioSourceTest : public HostFixture {
protected:
    AudioSourceTest() {
        AudioOptions options;
        // With the synthesized sounds off, the tests work on the two tones added below, whose
        // lengths are known exactly.
        options.synthesizeSounds = false;
        options.backend = std::make_unique<RecordingBackend>(device_);
        // Clips added to the Audio become known to this library, which is what lets level data
        // name "half" later on.
        options.library = &library_;
        audio_ = std::make_unique<Audio>(host(), std::move(options));
        audio_->addClip(tone("half", 0.5));
        audio_->addClip(tone("short", 0.1));
    }
    // The Audio goes while the host in the base class still exists, and before the log and the
    // library that it was given.
    ~AudioSourceTest() override { audio_.reset(); }

    // A source with `clip` that does not play on its own.
    AudioSource& source(const char* name = "Gun", AssetRef clip = kHalf) {
        // Created inactive, so that the source is not enabled until its clip is set and
        // playOnAwake is off. On an active object it could start playing as soon as it was added.
        SceneObject& o = make(name, nullptr, false);
        AudioSource& s = add<AudioSource>(o);
        s.clip = clip;
        s.playOnAwake = false;
        o.setActive(true);
        return s;
    }
    Audio& audio() { return *audio_; }
    // Counts the voices sounding or held right now; played() in contrast is the history of
    // accepted requests and keeps its entries after a sound has ended.
    std::size_t voiceCount() const { return audio_->voices().size(); }

    DeviceLog device_;
    LevelLibrary library_{"."};
    std::unique_ptr<Audio> audio_;
};

TEST_F(AudioSourceTest, OneShotsOverlapEachOtherAndTheOwnClip) {
    AudioSource& s = source();
    s.play();
    s.playOneShot(kShort);
    s.playOneShot(kShort, 0.5f);
    ASSERT_EQ(audio().played().size(), 3u);
    EXPECT_FALSE(audio().played()[0].oneShot);
    EXPECT_TRUE(audio().played()[1].oneShot);
    EXPECT_EQ(audio().played()[2].clip, "short");
    EXPECT_FLOAT_EQ(audio().played()[2].volume, 0.5f);
    EXPECT_EQ(audio().played()[2].object, "Gun");
    EXPECT_EQ(voiceCount(), 3u);
    EXPECT_EQ(device_.live, 3);

    step(0.1);  // both one-shots end together; the own clip goes on
    EXPECT_EQ(voiceCount(), 1u);
    EXPECT_TRUE(s.isPlaying());
    step(0.4);
    EXPECT_FALSE(s.isPlaying());
    EXPECT_EQ(device_.live, 0);
}

TEST_F(AudioSourceTest, PlayRestartsTheOwnClipButLeavesOneShots) {
    AudioSource& s = source();
    s.play();
    s.playOneShot(kHalf);
    step(0.3);
    s.play();
    // Two and not three: the restart replaces the source's own voice, while the one-shot of the
    // same clip is left alone.
    ASSERT_EQ(voiceCount(), 2u);
    step(0.2);  // the one-shot has had its 0.5 s; the restarted clip has 0.3 s left
    ASSERT_EQ(voiceCount(), 1u);
    EXPECT_FALSE(audio().voices()[0].oneShot);
    EXPECT_NEAR(audio().voices()[0].position, 0.2, 1e-9);
}

// Sound runs on real time: neither the game's time scale nor anything but the pitch changes how
// long a clip lasts.
TEST_F(AudioSourceTest, ANonLoopingClipEndsWhenItsLengthOverPitchHasPassed) {
    struct Case {
        float pitch;
        double timeScale;
        double stillPlayingAt;
        double endedAt;
    };
    const Case cases[] = {
        {1.0f, 1.0, 0.48, 0.50}, {2.0f, 1.0, 0.24, 0.26},
        {0.5f, 1.0, 0.98, 1.00}, {1.0f, 0.0, 0.48, 0.50},  // dead or paused game: sounds still finish
        {1.0f, 0.5, 0.48, 0.50},                           // slow time
        {0.0f, 1.0, 9.98, 10.0},                           // pitch below the floor plays at 0.05
    };
    // The expected end is 0.5 s over the pitch: 0.25 s at pitch 2, caught between the checks at
    // 0.24 and 0.26, and 0.5 / 0.05 = 10 s at the floor. The time scale does not enter into it.
    for (const Case& c : cases) {
        SCOPED_TRACE("pitch " + std::to_string(c.pitch) + ", time scale " + std::to_string(c.timeScale));
        clock().setTimeScale(c.timeScale);
        AudioSource& s = source();
        s.pitch = c.pitch;
        s.play();
        step(c.stillPlayingAt);
        EXPECT_TRUE(s.isPlaying());
        step(c.endedAt - c.stillPlayingAt);
        EXPECT_FALSE(s.isPlaying());
        // Each case gets a source of its own, and this one is gone before the next is made under
        // the same name.
        host().destroyImmediate(&s.object());
    }
}

TEST_F(AudioSourceTest, ALoopPlaysUntilStoppedAndStopEndsOneShotsToo) {
    AudioSource& s = source();
    s.loop = true;
    s.play();
    s.playOneShot(kHalf);
    step(0.6);
    ASSERT_EQ(voiceCount(), 1u);  // a one-shot never loops
    step(2.0);
    ASSERT_TRUE(s.isPlaying());
    EXPECT_NEAR(audio().voices()[0].position, 0.1, 1e-6);  // 2.6 s into a 0.5 s loop
    EXPECT_TRUE(device_.lastMix.loop);

    // Two voices are live here, the loop and the new one-shot, and the single stop has to end both
    // on the device.
    s.playOneShot(kShort);
    s.stop();
    EXPECT_FALSE(s.isPlaying());
    EXPECT_EQ(device_.live, 0);

    s.play();  // a loop switched off mid-play finishes the pass it is in
    step(0.2);
    // 0.2 s into the pass 0.3 s are left, so the clip still plays 0.28 s later and is over after
    // another 0.02 s.
    s.loop = false;
    step(0.28);
    EXPECT_TRUE(s.isPlaying());
    step(0.02);
    EXPECT_FALSE(s.isPlaying());
}

TEST_F(AudioSourceTest, PauseHoldsEverySoundWhereItIsAndNewOnesWait) {
    AudioSource& a = source("A");
    AudioSource& b = source("B");
    a.play();
    step(0.2);
    audio().setPaused(true);
    b.play();  // requested while paused: recorded, held at the start
    step(5.0);
    EXPECT_TRUE(a.isPlaying());
    EXPECT_TRUE(b.isPlaying());
    EXPECT_NEAR(audio().voices()[0].position, 0.2, 1e-9);
    // Compared exactly, because a voice started during a pause must not have advanced at all.
    EXPECT_EQ(audio().voices()[1].position, 0.0);
    EXPECT_EQ(audio().played().size(), 2u);

    audio().setPaused(false);
    // The held 5 s count for nothing: A had played 0.2 s and needs these 0.3 s to finish, while B
    // began at the resume and needs 0.2 s more.
    step(0.3);
    EXPECT_FALSE(a.isPlaying());
    EXPECT_TRUE(b.isPlaying());
    step(0.2);
    EXPECT_FALSE(b.isPlaying());
    // The device gets one call per change for all its voices together, not one per voice.
    EXPECT_EQ(device_.pauses, (std::vector<bool>{true, false}));
}

TEST_F(AudioSourceTest, MasterVolumeIsClampedAndReachesTheDevice) {
    struct Case {
        float set;
        float expected;
    };
    const Case cases[] = {{0.5f, 0.5f},
                          {0.0f, 0.0f},
                          {1.0f, 1.0f},
                          {-1.0f, 0.0f},
                          {2.0f, 1.0f},
                          {std::numeric_limits<float>::quiet_NaN(), 1.0f},  // ignored: stays as it was
                          {std::numeric_limits<float>::infinity(), 1.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.set);
        // Starts each case from a known value, so that NaN, which changes nothing, has a 1 to
        // leave in place.
        audio().setListenerVolume(1.0f);
        audio().setListenerVolume(c.set);
        EXPECT_EQ(audio().listenerVolume(), c.expected);
        EXPECT_EQ(device_.listenerGains.back(), c.expected);
    }
}

TEST_F(AudioSourceTest, VolumeAndPitchChangesReachPlayingSoundsAndAreClamped) {
    AudioSource& s = source();
    s.volume = 0.8f;
    s.pitch = 0.9f;
    s.playOneShot(kHalf, 0.5f);
    // The gain is the source's volume times the one-shot's own scale: 0.8 * 0.5 = 0.4.
    EXPECT_FLOAT_EQ(device_.lastMix.gain, 0.4f);
    EXPECT_FLOAT_EQ(device_.lastMix.pitch, 0.9f);

    s.volume = 3.0f;  // as a fade or a slider might overshoot
    s.pitch = 9.0f;
    // Volume and pitch are plain fields, so a change reaches the device with the next frame. The
    // volume is clamped to 1 before the scale is applied, giving 1 * 0.5 = 0.5, and the pitch is
    // capped at 4.
    frames(1);
    EXPECT_FLOAT_EQ(device_.lastMix.gain, 0.5f);
    EXPECT_FLOAT_EQ(device_.lastMix.pitch, 4.0f);
    s.volume = -1.0f;
    frames(1);
    EXPECT_EQ(device_.lastMix.gain, 0.0f);
    EXPECT_TRUE(s.isPlaying());  // a silent source still plays
}

TEST_F(AudioSourceTest, ADisabledOrHiddenSourceIsSilent) {
    AudioSource& s = source();
    s.play();
    s.playOneShot(kShort);
    s.setEnabled(false);  // stops everything at once
    EXPECT_FALSE(s.isPlaying());
    EXPECT_EQ(device_.live, 0);
    // Requests to a disabled source are dropped, not queued: they make no voice and leave no entry
    // in played().
    s.play();
    s.playOneShot(kShort);
    EXPECT_FALSE(s.isPlaying());
    EXPECT_EQ(audio().played().size(), 2u);  // only the two before it was disabled

    // The source has playOnAwake off, so the voice checked next is the one that play() asks for.
    s.setEnabled(true);
    s.play();
    EXPECT_TRUE(s.isPlaying());
    s.object().setActive(false);
    EXPECT_FALSE(s.isPlaying());
    s.play();
    EXPECT_FALSE(s.isPlaying());
}

TEST_F(AudioSourceTest, PlayOnAwakePlaysAtEachEnable) {
    // The clip and loop must be set before the first enable, because that is when the sound
    // starts. playOnAwake is left at its default, which the test needs to be on.
    SceneObject& o = make("Zombie", nullptr, false);
    AudioSource& s = add<AudioSource>(o);
    s.clip = kHalf;
    s.loop = true;
    o.setActive(true);
    EXPECT_TRUE(s.isPlaying());
    s.setEnabled(false);
    s.setEnabled(true);
    EXPECT_TRUE(s.isPlaying());
    // One entry for activating the object and one for enabling the source again.
    EXPECT_EQ(audio().played().size(), 2u);
}

TEST_F(AudioSourceTest, ADestroyedSourceEndsItsSounds) {
    AudioSource& s = source();
    s.playOneShot(kHalf);
    host().destroy(&s.object());
    // destroy takes effect with the frame, unlike destroyImmediate, so the voice is checked only
    // after one has run.
    frames(1);
    EXPECT_EQ(voiceCount(), 0u);
    EXPECT_EQ(device_.live, 0);
}

TEST_F(AudioSourceTest, NoClipPlaysNothingAndAnUnknownOneSaysSoOnce) {
    // An empty reference means no sound was chosen and is passed over without an error; only a
    // name that cannot be found is reported, and just the first time.
    AudioSource& s = source("Gun", AssetRef{});
    s.play();
    s.playOneShot(AssetRef{});
    EXPECT_TRUE(audio().played().empty());
    EXPECT_TRUE(errors().empty());

    s.playOneShot({"sound", "kazoo"});
    s.playOneShot({"sound", "kazoo"});
    EXPECT_FALSE(s.isPlaying());
    EXPECT_EQ(errors(), (std::vector<std::string>{"audio: no sound named \"kazoo\" (on Gun)"}));
}

TEST_F(AudioSourceTest, SpatialSoundIsPlacedAroundTheListener) {
    SceneObject& ears = make("Camera");
    add<AudioListener>(ears);
    ears.transform().setPosition({10, 0, 0});
    // Turning 90 degrees about y takes the listener's forward from +z to +x and its right from +x
    // to -z, which the two source positions below are chosen to match.
    ears.transform().setRotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0)));  // facing +x

    AudioSource& s = source();
    s.transform().setPosition({13, 0, 0});  // 3 m ahead of the listener
    s.spatialBlend = 1;
    s.playOneShot(kHalf);
    EXPECT_NEAR(device_.lastMix.position.x, 0, 1e-5);
    EXPECT_NEAR(device_.lastMix.position.z, -3, 1e-5);  // ahead is -z on the device

    s.transform().setPosition({10, 0, -2});  // 2 m to the listener's right, half blended
    s.spatialBlend = 0.5f;
    frames(1);
    // The offset is scaled by the blend: 2 m to the right at 0.5 comes out as x = 1. At blend 0 it
    // shrinks to nothing, so the sound sits on the listener.
    EXPECT_NEAR(device_.lastMix.position.x, 1, 1e-5);
    EXPECT_NEAR(device_.lastMix.position.z, 0, 1e-5);

    s.spatialBlend = 0;
    frames(1);
    EXPECT_EQ(device_.lastMix.position, glm::vec3(0.0f));
}

TEST_F(AudioSourceTest, LevelDataMayNameOnlySoundsTheGameHas) {
    std::string error;
    auto ok = library_.parseScene(
        R"({"objects": [{"name": "Radio", "components": [{"type": "AudioSource",
            "fields": {"clip": {"sound": "half"}, "loop": true, "volume": 0.5, "pitch": 0.9, "spatialBlend": 1}}]}]})",
        "radio.json", &error);
    EXPECT_NE(ok, nullptr) << error;
    auto refused = library_.parseScene(
        R"({"objects": [{"name": "Radio", "components": [{"type": "AudioSource", "fields": {"clip": {"sound": "kazoo"}}}]}]})",
        "radio.json", &error);
    // One unknown sound refuses the whole scene, and the error has to name it.
    EXPECT_EQ(refused, nullptr);
    EXPECT_NE(error.find("kazoo"), std::string::npos) << error;
}

TEST_F(AudioSourceTest, MethodsAreCallableByName) {
    AudioSource& s = source();
    // Only the clip is passed; the volume scale may be left out here as in a direct call.
    EXPECT_TRUE(host().call(s, Name("PlayOneShot"), Value(kShort)));
    EXPECT_TRUE(host().call(s, Name("Play")));
    EXPECT_EQ(voiceCount(), 2u);
    EXPECT_TRUE(host().call(s, Name("Stop")));
    EXPECT_FALSE(s.isPlaying());
}

// A burst of one-shots never grows past the voice cap: the oldest one-shots give way.
TEST_F(AudioSourceTest, VoicesBeyondTheCapStealTheOldestOneShot) {
    AudioSource& s = source();
    s.loop = true;
    s.play();
    // No time passes in this loop, so no one-shot ends by itself. With the own clip there are
    // kMaxVoices + 11 requests, and 11 one-shots have to give way.
    for (std::size_t i = 0; i < Audio::kMaxVoices + 10; ++i) s.playOneShot(kHalf);
    EXPECT_EQ(voiceCount(), Audio::kMaxVoices);
    EXPECT_FALSE(audio().voices()[0].oneShot);  // the own loop survives
    // A voice that gives way must also be stopped on the device, or the live count would exceed
    // the cap.
    EXPECT_EQ(device_.live, static_cast<int>(Audio::kMaxVoices));
}

TEST(AudioSystem, WithoutAnAudioSourcesAreSilentAndTheSilentBackendIsUsedHeadless) {
    // Declared before the host, which keeps a pointer to it, so that it is destroyed after the
    // host.
    CapturingLogSink sink;
    HostOptions options;
    options.logSink = &sink;
    Host host(std::move(options));
    const std::vector<std::string>& names = synthesizedSoundNames();
    ASSERT_FALSE(names.empty()) << "the game registers its sounds; this test links it";
    SceneObject* o = host.createObject("Gun");
    AudioSource* s = o->addComponent<AudioSource>();
    s->clip = {"sound", names.front()};
    // With no Audio in existence the request is simply dropped; the source can be used without
    // one.
    s->play();
    EXPECT_FALSE(s->isPlaying());
    EXPECT_EQ(Audio::current(), nullptr);
    {
        // The block bounds the Audio's lifetime. The library comes first so that it outlives the
        // Audio pointing to it.
        LevelLibrary library(".");
        AudioOptions headless;
        headless.headless = true;
        headless.library = &library;
        Audio audio(host, std::move(headless));
        // Every registered sound is known to level data at once, and made when first asked for.
        for (const std::string& name : names) EXPECT_TRUE(library.hasAsset({"sound", name})) << name;
        EXPECT_EQ(audio.clipNames(), names);
        // Synthesizing the same name twice must give identical samples for this to hold.
        EXPECT_EQ(audio.clip(names.front())->samples, synthesizeSound(names.front())->samples);
        EXPECT_EQ(audio.clip("kazoo"), nullptr);
        EXPECT_EQ(Audio::current(), &audio);
        EXPECT_TRUE(audio.silent());
        EXPECT_EQ(std::string(audio.backendName()), "silent");
        // The source is older than the Audio and still finds it, so the current Audio is looked up
        // when playing and not fixed when the source is made.
        s->play();
        EXPECT_TRUE(s->isPlaying());
    }
    EXPECT_EQ(Audio::current(), nullptr);
    // The source outlives the Audio, so it must not go on reporting a voice that went with it.
    EXPECT_FALSE(s->isPlaying());
    host.frame(0.02);  // the host no longer calls the gone system
}

}  // namespace
}  // namespace gm::test
