#pragma once
// Image effects: post passes on a camera's picture, each a component on the camera's object, on
// while enabled. Enabled effects run in the order they were added to the object.

#include <cstdint>
#include <glm/vec4.hpp>

#include "host/core/Component.h"
#include "host/core/Register.h"

namespace gm {

// What one pass needs: which program and its parameters (meaning per kind, see the effect headers).
struct EffectPass {
    enum Kind : std::int32_t { kTwirl = 1, kVortex = 2, kFilmNoise = 3, kColorCurves = 4 };
    Kind kind = kTwirl;
    glm::vec4 a{0}, b{0}, c{0};
};

class ImageEffect : public Component {
    GM_COMPONENT(ImageEffect)
public:
    // `frame` counts drawn frames, so animated effects (grain) change every frame and repeat exactly
    // in a replay.
    virtual EffectPass pass(std::uint64_t frame) const = 0;
    // False while the pass would leave the picture as it is (a twirl of 0 degrees): the renderer
    // then skips it, so an effect that waits on the camera for its moment costs no full-screen pass.
    virtual bool changesPicture() const { return true; }
};

}  // namespace gm
