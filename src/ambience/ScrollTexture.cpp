/*
 * Derives the offset afresh from the clock each frame instead of adding up steps, so no rounding
 * error builds up. Without a renderer, onStart logs once and onUpdate does nothing.
 */
#include "ambience/ScrollTexture.h"

#include <cmath>

#include "host/core/Host.h"
#include "host/render/MeshRenderer.h"
#include "host/render/TextureScroll.h"

GM_REGISTER(ScrollTexture, "ScrollTexture", gm::Component) {
    t.field<&ScrollTexture::scrollSpeed>("scrollSpeed");
    t.field<&ScrollTexture::texname>("texname");
    t.field<&ScrollTexture::offsetX>("offsetX");
    t.field<&ScrollTexture::offsetY>("offsetY");
    t.field<&ScrollTexture::offset>("offset");
    t.field<&ScrollTexture::rend>("rend");
}

void ScrollTexture::onStart() {
    if (texname.empty()) texname = gm::MeshRenderer::kMainTexture;
    // A renderer set in the level data wins over the one on this object.
    if (!rend) rend = object().getComponent<gm::MeshRenderer>();
    if (!rend)
        host().log().error("ScrollTexture on '" + object().path() +
                           "': no renderer to scroll (set \"rend\" or add a MeshRenderer)");
}

void ScrollTexture::onUpdate() {
    gm::MeshRenderer* renderer = rend.get();
    if (!renderer) return;
    // At speed 0.5 and 7 s this is 3.5, wrapped to 0.5. A negative -0.25 wraps to 0.75, because
    // floor gives -1.
    const double slid = host().clock().time() * static_cast<double>(scrollSpeed);
    offsetX = offsetY = static_cast<float>(slid);
    // Wrapped in double first: a float of thousands keeps too few fractional bits to slide smoothly.
    const auto fraction = static_cast<float>(std::isfinite(slid) ? slid - std::floor(slid) : 0.0);
    offset = gm::TextureScroll::wrapped({fraction, fraction});
    renderer->setTextureOffset(texname, offset);
}
