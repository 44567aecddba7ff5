#include "host/render/ColorCurvesEffect.h"

#include <algorithm>

#include "host/core/Register.h"

namespace gm {

GM_REGISTER(ColorCurvesEffect, "ColorCurves", ImageEffect) {
    t.field<&ColorCurvesEffect::saturation>("saturation");
    t.field<&ColorCurvesEffect::midtones>("midtones");
    t.field<&ColorCurvesEffect::highlights>("highlights");
}

EffectPass ColorCurvesEffect::pass(std::uint64_t) const {
    // The quadratic f(x) = p x^2 + q x through the three points: q = 4m - h, p = 2h - 4m.
    const glm::vec4 m = glm::clamp(midtones, 0.0f, 1.0f), h = glm::clamp(highlights, 0.0f, 1.0f);
    return {
        EffectPass::kColorCurves, 2.0f * h - 4.0f * m, 4.0f * m - h, {std::max(0.0f, saturation), 0, 0, 0}};
}

}  // namespace gm
