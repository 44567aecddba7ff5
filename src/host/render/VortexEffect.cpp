/*
 * Registers the vortex's fields and packs them in the same layout as the twirl, so only the pass
 * kind tells the two apart.
 */
#include "host/render/VortexEffect.h"

#include <glm/trigonometric.hpp>

#include "host/core/Register.h"

namespace gm {

GM_REGISTER(VortexEffect, "Vortex", ImageEffect) {
    t.field<&VortexEffect::radius>("radius");
    t.field<&VortexEffect::angle>("angle");
    t.field<&VortexEffect::center>("center");
}

EffectPass VortexEffect::pass(std::uint64_t) const {
    return {EffectPass::kVortex, {center, radius}, {glm::radians(angle), 0, 0, 0}, {}};
}

}  // namespace gm
