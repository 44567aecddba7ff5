#pragma once
// Slides a material's texture diagonally at a constant rate: murky water, drifting fog, a moving sign.
// Every frame the offset of texture property `texname` is (t x scrollSpeed, t x scrollSpeed), t being
// the game time since the game started, so the texture stands still while the game is paused.
//
// The offset kept in offsetX/offsetY grows without bound; what the renderer gets is the same offset
// wrapped into 0..1 (a texture repeats every width, so the picture is the same), worked out from the
// game time in double precision, so the slide stays smooth after hours of play.

#include <glm/vec2.hpp>
#include <string>

#include "host/core/Handle.h"
#include "host/core/Register.h"

namespace gm {
class MeshRenderer;
}

class ScrollTexture : public gm::Component {
    GM_COMPONENT(ScrollTexture)
public:
    float scrollSpeed = 0.5f;  // texture widths per second of game time, any sign
    std::string texname;       // the texture property to move; empty: the drawn one, "_MainTex"
    float offsetX = 0;         // t x scrollSpeed, last applied
    float offsetY = 0;
    glm::vec2 offset{0, 0};          // the wrapped offset last given to the renderer (0..1 on each axis)
    gm::Ref<gm::MeshRenderer> rend;  // default: the renderer on this object, taken before the first frame

protected:
    void onStart() override;
    void onUpdate() override;
};
