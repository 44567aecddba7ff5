/*
 * Registers the twirl's fields for level data and packs them into one pass, turning degrees into
 * radians; the frame number plays no part.
 */
#include "host/render/TwirlEffect.h"

#include <glm/trigonometric.hpp>

#include "host/core/Register.h"

namespace gm {

GM_REGISTER(TwirlEffect, "TwirlEffect", ImageEffect) {
    t.field<&TwirlEffect::radius>("radius");
    t.field<&TwirlEffect::angle>("angle");
    t.field<&TwirlEffect::center>("center");
}

EffectPass TwirlEffect::pass(std::uint64_t) const {
    return {EffectPass::kTwirl, {center, radius}, {glm::radians(angle), 0, 0, 0}, {}};
}

}  // namespace gm
