/*
 * Passes each request on to the current Audio, which holds all the playing state; without one,
 * requests do nothing and isPlaying() is false. Enabling may start the clip and disabling stops
 * every voice of the source.
 */
#include "host/audio/AudioSource.h"

#include "host/audio/Audio.h"

namespace gm {

GM_REGISTER(AudioSource, "AudioSource", Component) {
    t.field<&AudioSource::clip>("clip")
        .field<&AudioSource::volume>("volume")
        .field<&AudioSource::pitch>("pitch")
        .field<&AudioSource::loop>("loop")
        .field<&AudioSource::playOnAwake>("playOnAwake")
        .field<&AudioSource::spatialBlend>("spatialBlend")
        .method<&AudioSource::play>("Play")
        .method<&AudioSource::playOneShotByName>("PlayOneShot")
        .method<&AudioSource::stop>("Stop");
}

void AudioSource::play() {
    if (Audio* audio = Audio::current(); audio && isActiveAndEnabled()) audio->play(*this, clip, 1, false);
}

void AudioSource::playOneShot(const AssetRef& sound, float volumeScale) {
    if (Audio* audio = Audio::current(); audio && isActiveAndEnabled())
        audio->play(*this, sound, volumeScale, true);
}

void AudioSource::stop() {
    // Unlike play(), this doesn't ask isActiveAndEnabled(): onDisable() comes through here and
    // must end the voices whatever that would say.
    if (Audio* audio = Audio::current()) audio->stop(*this);
}

bool AudioSource::isPlaying() const {
    const Audio* audio = Audio::current();
    return audio && audio->isPlaying(*this);
}

void AudioSource::onEnable() {
    if (playOnAwake) play();
}

void AudioSource::onDisable() {
    stop();
}

}  // namespace gm
