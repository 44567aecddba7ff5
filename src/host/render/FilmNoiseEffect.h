#pragma once
// Film grain: random brightness speckles that change every frame, stronger in the dark parts of the
// picture (as on an amplified night-vision image), and a soft darkening towards the corners.
//
// Level data: "intensity" (0..1, how strong the grain is; default 0.3), "grainSize" (pixels per grain,
// >= 1; default 1.5), "vignette" (0..1, darkening of the corners; default 0.35), "calm" (default false).
//
// Calmed (`calm`, set by the game for players who want less flashing): the grain is at most
// kCalmIntensity strong and each pattern holds for kCalmHoldFrames frames, so it shimmers instead
// of sparkling. A grain moves a pixel by at most 1.2 x intensity from one pattern to the next, so
// calmed no pixel, and so not the screen's mean, changes by more than a tenth of full brightness
// in a frame. The vignette does not change from frame to frame and stays as it is.

#include "host/render/ImageEffect.h"

namespace gm {

class FilmNoiseEffect : public ImageEffect {
    GM_COMPONENT(FilmNoiseEffect)
public:
    float intensity = 0.3f;
    float grainSize = 1.5f;
    float vignette = 0.35f;
    bool calm = false;

    static constexpr float kCalmIntensity = 0.08f;
    static constexpr std::uint64_t kCalmHoldFrames = 6;

    EffectPass pass(std::uint64_t frame) const override;
};

}  // namespace gm
