#pragma once
// Film grain: random brightness speckles that change every frame, stronger in the dark parts of the
// picture (as on an amplified night-vision image), and a soft darkening towards the corners.
//
// Level data: "intensity" (0..1, how strong the grain is; default 0.3), "grainSize" (pixels per grain,
// >= 1; default 1.5), "vignette" (0..1, darkening of the corners; default 0.35).

#include "host/render/ImageEffect.h"

namespace gm {

class FilmNoiseEffect : public ImageEffect {
    GM_COMPONENT(FilmNoiseEffect)
public:
    float intensity = 0.3f;
    float grainSize = 1.5f;
    float vignette = 0.35f;

    EffectPass pass(std::uint64_t frame) const override;
};

}  // namespace gm
