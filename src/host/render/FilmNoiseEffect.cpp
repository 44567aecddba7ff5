#include "host/render/FilmNoiseEffect.h"

#include <algorithm>

#include "host/core/Register.h"

namespace gm {

GM_REGISTER(FilmNoiseEffect, "FilmNoise", ImageEffect) {
    t.field<&FilmNoiseEffect::intensity>("intensity");
    t.field<&FilmNoiseEffect::grainSize>("grainSize");
    t.field<&FilmNoiseEffect::vignette>("vignette");
    t.field<&FilmNoiseEffect::calm>("calm");
}

EffectPass FilmNoiseEffect::pass(std::uint64_t frame) const {
    // The frame number picks the grain pattern; wrapped so the shader's float stays exact.
    const float seed = static_cast<float>((calm ? frame / kCalmHoldFrames : frame) % 1024);
    const float strength = std::clamp(intensity, 0.0f, calm ? kCalmIntensity : 1.0f);
    return {EffectPass::kFilmNoise,
            {strength, std::max(1.0f, grainSize), std::clamp(vignette, 0.0f, 1.0f), seed},
            {},
            {}};
}

}  // namespace gm
