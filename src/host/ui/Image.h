#pragma once
// A coloured rectangle, optionally showing one of the host's textures (panels, icons, crosshairs,
// the on-screen controls' pads).
//
// Level data ("UI.Image"): "colour" (default white), "texture" ({ "texture": "Checker" } or none).
// A Button on the same object tints the colour by its state.

#include "host/ui/Widget.h"

namespace gm {

class Image : public Widget {
    GM_COMPONENT(Image)
public:
    glm::vec4 colour{1};
    AssetRef texture;

    void draw(UiPainter& painter) override;
};

}  // namespace gm
