// The OpenAL path on a device that mixes into nothing (ALSOFT_DRIVERS=null): it opens, plays,
// pauses and stops the game's sounds with the same timing as the silent backend.

#include <cstdlib>
#include <optional>
#include <string>

#include "fixtures/HostFixture.h"
#include "host/audio/Audio.h"
#include "host/audio/AudioSource.h"

namespace gm::test {
namespace {

// Points OpenAL Soft at its null driver for the test's lifetime.
class NullAudioDriver {
public:
    NullAudioDriver() {
        if (const char* old = std::getenv("ALSOFT_DRIVERS")) old_ = old;
        setenv("ALSOFT_DRIVERS", "null", 1);
    }
    ~NullAudioDriver() { old_ ? setenv("ALSOFT_DRIVERS", old_->c_str(), 1) : unsetenv("ALSOFT_DRIVERS"); }

private:
    std::optional<std::string> old_;
};

class AudioOpenAl : public HostFixture {
protected:
    NullAudioDriver driver_;
};

TEST_F(AudioOpenAl, PlaysTheGameSoundsOnTheNullDevice) {
    auto backend = openOpenAlBackend(host().log());
    if (!backend)
        GTEST_SKIP()
            << "OpenAL opened no device even with ALSOFT_DRIVERS=null; the OpenAL path is untested here";
    AudioOptions options;
    options.backend = std::move(backend);
    Audio audio(host(), std::move(options));
    EXPECT_EQ(std::string(audio.backendName()), "openal");
    EXPECT_FALSE(audio.silent());

    SceneObject& o = make("Gun");
    AudioSource& s = add<AudioSource>(o);
    s.pitch = 2;
    s.spatialBlend = 1;
    s.playOneShot({"sound", "pistol_shot"});
    s.playOneShot({"sound", "pistol_shot"});
    s.clip = {"sound", "music_loop"};
    s.loop = true;
    s.play();
    audio.setListenerVolume(0.5f);
    audio.setPaused(true);
    step(0.2);
    audio.setPaused(false);
    const double shot = audio.clip("pistol_shot")->length() / 2;  // at pitch 2
    step(shot);
    ASSERT_EQ(audio.voices().size(), 1u);  // both shots over, the music goes on
    EXPECT_TRUE(s.isPlaying());
    s.stop();
    EXPECT_FALSE(s.isPlaying());
    EXPECT_TRUE(errors().empty());
}

TEST_F(AudioOpenAl, AnAudioThatIsNotHeadlessOpensTheDevice) {
    AudioOptions options;
    options.synthesizeSounds = false;
    Audio audio(host(), std::move(options));
    if (audio.silent()) GTEST_SKIP() << "OpenAL opened no device even with ALSOFT_DRIVERS=null";
    EXPECT_EQ(std::string(audio.backendName()), "openal");
    ASSERT_FALSE(infos().empty());
    EXPECT_EQ(infos().back().rfind("audio: playing on ", 0), 0u) << infos().back();
}

}  // namespace
}  // namespace gm::test
