#pragma once
// Draws the mesh of the object's MeshFilter with a material: colour, emission, an optional texture
// and texture offsets. Renderers that share a mesh, a texture and an offset are drawn together in
// one instanced draw, whatever their colours.
//
// Level data: "color" (default white), "emission" (added light, rgb; default black), "texture"
// ({ "texture": "Checker" }, see TextureLibrary.h; none by default) and "textureOffset" (offset of
// the main texture, "_MainTex", in texture widths; default [0, 0]).

#include <cstdint>
#include <glm/vec2.hpp>
#include <glm/vec4.hpp>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "host/core/Component.h"
#include "host/core/Handle.h"
#include "host/core/Register.h"
#include "host/core/SlotList.h"
#include "host/core/Value.h"

namespace gm {

class MeshFilter;

class MeshRenderer : public Component {
    GM_COMPONENT(MeshRenderer)
public:
    static constexpr std::string_view kMainTexture = "_MainTex";

    glm::vec4 color{1, 1, 1, 1};
    glm::vec4 emission{0, 0, 0, 1};
    AssetRef texture;
    glm::vec2 textureOffset{0, 0};

    // Offsets by texture property name: "_MainTex" is `textureOffset`, the one that is drawn; other
    // names are kept for whoever reads them back. Units are texture widths; any value (offsets wrap).
    void setTextureOffset(std::string_view property, glm::vec2 offset);
    glm::vec2 getTextureOffset(std::string_view property) const;

    // The filter on the same object (nullptr without one: nothing is drawn).
    MeshFilter* filter();

protected:
    void onEnable() override;
    void onDisable() override;

private:
    template <class T>
    friend void slotlist::remove(std::vector<T*>& list, std::int32_t& slot);  // keeps registrySlot_
    std::int32_t registrySlot_ = -1;
    Ref<MeshFilter> filter_;
    std::vector<std::pair<std::string, glm::vec2>> otherOffsets_;
};

}  // namespace gm
