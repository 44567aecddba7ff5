#pragma once
// The camera's twirl, with the game's scares on top. The component is itself the camera's twirl image
// effect (radius, angle, center: see host/render/TwirlEffect.h), so the renderer twists the picture
// by `angle` every frame; 0 leaves it as it is.
//
// StartTwirl(), wired to the start of a run, plays an opening effect at once (a draw of 1..3: 2 the
// twirl, 3 the field-of-view stretch unless `usingflaregun`, 1 nothing) and starts a scare roll that,
// every 60 s of game time for as long as the component lives, draws 1..39: 3 a jump scare (`roar` and
// `jumpscareimage` for 1 s), 5 or 6 the twirl and a `laugh`, 7 or 8 the vortex flash (the Vortex image
// effect on the same object for 0.5 s) and a `laugh`, anything else nothing. Each call starts one more
// roll. Every wait is game time: paused, everything stands still; under slow time it takes twice as long.
//
// The player's comfort settings (ambience/Comfort.h) are read each time a scare acts:
//   "no jump scares"   the jump scare is skipped (no picture, no roar), the twirl, vortex and stretch
//                      go a third as far, and the laughs are half as loud;
//   "reduce flashing"  the scare picture fades in and out over a quarter of a second, by at most
//                      kPictureStep of its opacity a frame, so it never changes the whole screen's
//                      mean brightness by more than comfort::kMaxLuminanceStep from one frame to the next.
// A change holds from the next scare on; one already showing plays out as it began.

#include <vector>

#include "host/core/Handle.h"
#include "host/core/Register.h"
#include "host/core/Sequence.h"
#include "host/core/Value.h"
#include "host/render/TwirlEffect.h"

namespace gm {
class AudioSource;
class Image;
}  // namespace gm

class Twirl : public gm::TwirlEffect {
    GM_COMPONENT(Twirl)
public:
    static constexpr double kRollSeconds = 60;   // game seconds between two draws of a roll
    static constexpr double kStepSeconds = 0.1;  // game seconds each step of the twirl and the stretch holds
    static constexpr double kScareSeconds = 1;   // game seconds the scare picture shows
    static constexpr double kVortexSeconds = 0.5;    // game seconds the vortex flash lasts
    static constexpr float kStretchEndDegrees = 60;  // the field of view every stretch ends on
    static constexpr float kGentleScale = 1.0f / 3;  // how far the gentle effects go, of the full
    static constexpr float kGentleLaughVolume = 0.5f;
    static constexpr double kFadeSeconds = 0.25;  // game seconds of the calmed picture's fade
    static constexpr float kPictureStep = 0.08f;  // most opacity (0..1) the calmed picture gains a frame

    bool usingflaregun = false;
    gm::Ref<gm::AudioSource> audio;     // plays the laugh and the roar; may be empty (silent)
    gm::Ref<gm::Image> jumpscareimage;  // its object is the scare picture, kept hidden; may be empty
    gm::AssetRef laugh;
    gm::AssetRef roar;

    void StartTwirl();
    void UsingFlareGun() { usingflaregun = true; }

    // The effects one by one, also callable by name, so a designer can set one off from a trigger
    // or a timeline.
    gm::Sequence JumpScare();
    gm::Sequence TwirlSequence();
    gm::Sequence VortexFlash();
    gm::Sequence FieldOfViewStretch();

protected:
    // Moves the calmed scare picture's fade on; nothing to do otherwise.
    void onUpdate() override;

private:
    gm::Sequence ScareRoll();
    bool gentle() const;
    bool calmed() const;
    void showPicture(bool shown, bool fade);
    void setPictureOpacity(float opacity);

    // The level's angle of the vortex, read at its first flash: the gentle flash scales it, and every
    // flash leaves it as it was.
    float vortexAngle_ = 0;
    bool vortexKnown_ = false;
    // The calmed picture: its images with their own opacities, and where the fade stands and heads.
    struct Faded {
        gm::Ref<gm::Image> image;
        float alpha = 1;
    };
    std::vector<Faded> faded_;
    float opacity_ = 0;
    float target_ = 0;
};
