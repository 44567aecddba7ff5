#pragma once
// Slides a renderer's texture over its surface: a running chain, a conveyor, flowing water. Every
// frame the texture offset of `property` on `renderer` moves by `rate` times the frame's game time,
// so the texture stands still while the game is paused and runs at half speed under slow time. The
// component's enabled flag switches it on and off; switched off, the texture stays where it was.
//
// Level data: "renderer" (any MeshRenderer; default: the one on the scroller's own object, looked
// up before the first frame), "property" (the texture property to move; default "_MainTex", the
// one that is drawn), "rate" ([u, v] in texture widths per second, any sign; default [0, 0]).
//
// The offset is kept within 0..1 on both axes: a texture repeats every width, so nothing changes on
// screen, and a scroller left running for hours keeps its full precision.

#include <glm/vec2.hpp>
#include <string>

#include "host/core/Component.h"
#include "host/core/Handle.h"
#include "host/core/Register.h"
#include "host/render/MeshRenderer.h"

namespace gm {

class TextureScroll : public Component {
    GM_COMPONENT(TextureScroll)
public:
    Ref<MeshRenderer> renderer;
    std::string property{MeshRenderer::kMainTexture};
    glm::vec2 rate{0, 0};  // texture widths per second of game time

    // Wraps `offset` into 0..1 on each axis (NaN and infinities become 0).
    static glm::vec2 wrapped(glm::vec2 offset);

protected:
    void onStart() override;
    void onUpdate() override;
};

}  // namespace gm
