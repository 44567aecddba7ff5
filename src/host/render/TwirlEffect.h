#pragma once
// Twists the picture around a point: inside the ellipse of half-axes `radius` around `center` the
// picture turns about the centre by `angle` degrees at the centre, fading smoothly to no turn at the
// ellipse's edge. Outside it, and with an angle of 0, the picture is unchanged.
//
// Level data: "radius" (fractions of the screen width and height; default [0.3, 0.3]), "angle"
// (degrees, any sign; default 0), "center" (screen fractions 0..1; default [0.5, 0.5]).

#include <glm/vec2.hpp>

#include "host/render/ImageEffect.h"

namespace gm {

class TwirlEffect : public ImageEffect {
    GM_COMPONENT(TwirlEffect)
public:
    glm::vec2 radius{0.3f, 0.3f};
    float angle = 0;
    glm::vec2 center{0.5f, 0.5f};

    EffectPass pass(std::uint64_t frame) const override;
    bool changesPicture() const override { return angle != 0; }
};

}  // namespace gm
