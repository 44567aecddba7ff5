#pragma once
// A whirlpool: like the twirl, but the turn keeps growing towards the centre (a spiral) and the
// picture is drawn in towards it, so the screen seems sucked into a hole.
//
// Level data: "radius" (fractions of the screen; default [0.4, 0.4]), "angle" (degrees of turn at
// the centre; default 50), "center" (screen fractions; default [0.5, 0.5]).

#include <glm/vec2.hpp>

#include "host/render/ImageEffect.h"

namespace gm {

class VortexEffect : public ImageEffect {
    GM_COMPONENT(VortexEffect)
public:
    glm::vec2 radius{0.4f, 0.4f};
    float angle = 50;
    glm::vec2 center{0.5f, 0.5f};

    EffectPass pass(std::uint64_t frame) const override;
};

}  // namespace gm
