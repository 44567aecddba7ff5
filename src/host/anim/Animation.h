#pragma once
// The legacy clip player ("Animation"): plays the AnimationClip components on its object by name
// (AnimationClip.h has their level-data format), one at a time or cross-fading from one to the next.
//
//   { "type": "Animation", "fields": { "clip": "Idle", "playAutomatically": true } }
//
// Unlike the Animator, every target moves as an offset from its rest pose, the object itself ("")
// included, and `next` is not used. A clip that does not loop stops playing when it reaches its end
// and leaves its targets in its last pose. Time is game time (stands still at time scale 0); the
// player advances in its late hook. Events of every clip still sounding, a fading one too, fire.

#include <cstdint>
#include <string>
#include <vector>

#include "host/anim/AnimationClip.h"
#include "host/anim/MotionRig.h"
#include "host/core/Component.h"
#include "host/core/Register.h"

namespace gm {

class Animation : public Component {
    GM_COMPONENT(Animation)
public:
    static constexpr float kDefaultFadeSeconds = 0.3f;  // a cross-fade called by name

    std::string clip;  // played before the first frame when playAutomatically
    bool playAutomatically = true;

    // Plays the clip from its start and stops every other. An unknown or unusable clip writes one
    // error line and changes nothing (false).
    bool play(const std::string& name);
    // Fades the clip in from its start (or on from where it is, when it is playing already and not
    // fading out) over `seconds` (>= 0; 0 is play()) while every other clip fades out and stops.
    bool crossFade(const std::string& name, float seconds);
    bool crossFadeByName(const std::string& name) { return crossFade(name, kDefaultFadeSeconds); }
    void stop();  // every clip stops; targets stay where they are

    bool isPlaying(const std::string& name) const;
    bool isPlaying() const { return !layers_.empty(); }
    // 0..1 share of the pose the clip has now; 0 when it is not playing.
    float weight(const std::string& name) const;

protected:
    void onLateUpdate() override;

private:
    struct Layer {
        Ref<AnimationClip> clip;
        std::int64_t elapsed = 0;  // clock ticks since the clip started
        float weight = 1;
        float fadeRate = 0;  // weight per second, + fading in, - fading out
    };
    AnimationClip* findClip(const std::string& name) const;
    void pose();

    std::vector<Layer> layers_;
    bool started_ = false;  // a clip was played (or the automatic one tried) at least once
    MotionRig rig_;
    std::vector<MotionRig::Layer> poseLayers_;  // what pose() hands the rig, kept for reuse
};

}  // namespace gm
