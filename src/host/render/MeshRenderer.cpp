/*
 * Ties the renderer's fields to level data, keeps texture offsets by property name, looks up the
 * filter beside it, and enters or leaves the host's registry as it is enabled and disabled.
 */
#include "host/render/MeshRenderer.h"

#include "host/core/Register.h"
#include "host/render/MeshFilter.h"
#include "host/render/RenderRegistry.h"

namespace gm {

GM_REGISTER(MeshRenderer, "MeshRenderer", Component) {
    t.field<&MeshRenderer::color>("color");
    t.field<&MeshRenderer::emission>("emission");
    t.field<&MeshRenderer::texture>("texture");
    t.field<&MeshRenderer::textureOffset>("textureOffset");
}

void MeshRenderer::setTextureOffset(std::string_view property, glm::vec2 offset) {
    if (property == kMainTexture) {
        textureOffset = offset;
        return;
    }
    for (auto& [name, value] : otherOffsets_)
        if (name == property) {
            value = offset;
            return;
        }
    // First offset under this name. The search above keeps names unique, so a read finds the
    // latest value.
    otherOffsets_.emplace_back(std::string(property), offset);
}

glm::vec2 MeshRenderer::getTextureOffset(std::string_view property) const {
    if (property == kMainTexture) return textureOffset;
    for (const auto& [name, value] : otherOffsets_)
        if (name == property) return value;
    // A name that was never set reads as no offset.
    return {0, 0};
}

MeshFilter* MeshRenderer::filter() {
    // A filter added after the renderer, or replaced, is found on the next look.
    MeshFilter* f = filter_.get();
    if (!f) {
        f = object().getComponent<MeshFilter>();
        // Without a filter this stores null, so the next call searches again.
        filter_ = Ref<MeshFilter>(f);
    }
    return f;
}

void MeshRenderer::onEnable() {
    slotlist::add(RenderRegistry::of(host()).renderers, this, registrySlot_);
}
void MeshRenderer::onDisable() {
    slotlist::remove(RenderRegistry::of(host()).renderers, registrySlot_);
}

}  // namespace gm
