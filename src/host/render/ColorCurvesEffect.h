#pragma once
// Colour curves: first the saturation (0 grey, 1 unchanged, above 1 stronger), then a curve per channel
// through (0, 0), (0.5, midtones) and (1, highlights). The defaults change nothing; night vision uses
// something like saturation 0, midtones [0.2, 0.8, 0.25], highlights [0.45, 1, 0.5]: bright green.
//
// Level data: "saturation" (>= 0; default 1), "midtones" (rgb, 0..1 each; default [0.5, 0.5, 0.5]),
// "highlights" (rgb, 0..1 each; default [1, 1, 1]).

#include <glm/vec4.hpp>

#include "host/render/ImageEffect.h"

namespace gm {

class ColorCurvesEffect : public ImageEffect {
    GM_COMPONENT(ColorCurvesEffect)
public:
    float saturation = 1;
    glm::vec4 midtones{0.5f, 0.5f, 0.5f, 1};
    glm::vec4 highlights{1, 1, 1, 1};

    EffectPass pass(std::uint64_t frame) const override;
};

}  // namespace gm
