#pragma once
// A sound emitter on a scene object ("AudioSource"). It plays its own clip (play, stop; looping or
// not) and any number of overlapping one-shots (playOneShot). A source that is disabled, or whose
// object is inactive, is silent: becoming so stops everything it plays, and play requests are
// ignored until it is enabled again. With playOnAwake, each enable plays the clip.
//
// Fields are read every frame, so changing volume or pitch changes sounds already playing. Nothing
// plays without a live Audio (Audio.h).

#include "host/core/Component.h"
#include "host/core/Register.h"
#include "host/core/Value.h"

namespace gm {

class AudioSource : public Component {
    GM_COMPONENT(AudioSource)
public:
    AssetRef clip;      // { "sound": name }; empty plays nothing
    float volume = 1;   // 0..1 (clamped when played)
    float pitch = 1;    // playback rate; 0.05..4 (clamped when played), 2 = an octave up, twice as fast
    bool loop = false;  // the own clip repeats until stopped; one-shots never loop
    bool playOnAwake = true;
    float spatialBlend =
        0;  // 0 = plain stereo-centred sound, 1 = placed at the object and fading with distance

    void play();  // the own clip from its start, replacing the one playing
    // `sound` once, over whatever this source plays, at volume × volumeScale (0..1).
    void playOneShot(const AssetRef& sound, float volumeScale = 1);
    void playOneShotByName(const AssetRef& sound) { playOneShot(sound); }  // for named calls
    void stop();                                                           // the own clip and every one-shot
    bool isPlaying() const;  // the own clip or any one-shot is sounding (or held by the listener pause)

protected:
    void onEnable() override;
    void onDisable() override;
};

}  // namespace gm
