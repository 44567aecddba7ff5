/*
 * Moves a renderer's texture offset each frame by rate times game time. onStart settles which
 * renderer to move and onUpdate does the moving, wrapping the sum before storing it.
 */
#include "host/render/TextureScroll.h"

#include <cmath>

#include "host/core/Host.h"

namespace gm {

GM_REGISTER(TextureScroll, "TextureScroll", Component) {
    t.field<&TextureScroll::renderer>("renderer");
    t.field<&TextureScroll::property>("property");
    t.field<&TextureScroll::rate>("rate");
}

glm::vec2 TextureScroll::wrapped(glm::vec2 offset) {
    auto wrap = [](float x) {
        if (!std::isfinite(x)) return 0.0f;
        // Subtracting the floor also brings negative offsets into range: 1.25 becomes 0.25 and
        // -0.25 becomes 0.75.
        const float w = x - std::floor(x);
        return w < 1 ? w : 0.0f;  // a tiny negative x rounds up to exactly 1
    };
    return {wrap(offset.x), wrap(offset.y)};
}

void TextureScroll::onStart() {
    if (!renderer) renderer = object().getComponent<MeshRenderer>();
    if (!renderer)
        host().log().error("TextureScroll on '" + object().path() +
                           "': no renderer to scroll (set \"renderer\" or add a MeshRenderer)");
}

void TextureScroll::onUpdate() {
    MeshRenderer* r = renderer.get();
    // After the error in onStart the component stays idle instead of logging each frame.
    if (!r) return;
    const float seconds = static_cast<float>(host().clock().deltaTime());
    if (seconds == 0) return;
    r->setTextureOffset(property, wrapped(r->getTextureOffset(property) + rate * seconds));
}

}  // namespace gm
