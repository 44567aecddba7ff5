/*
 * Draws the rectangle as a flat fill or a tinted texture, asking the Button for its shade at every
 * draw.
 */
#include "host/ui/Image.h"

#include "host/ui/Button.h"

namespace gm {

GM_REGISTER(Image, "UI.Image", Widget) {
    t.field<&Image::colour>("colour");
    t.field<&Image::texture>("texture");
}

void Image::draw(UiPainter& painter) {
    const Button* button = object().getComponent<Button>();
    // A disabled Button leaves the colour unshaded.
    const glm::vec4 c = button && button->isActiveAndEnabled() ? button->shade(colour) : colour;
    if (texture.name.empty())
        painter.fillRect(rect(), c);
    else
        painter.image(rect(), texture.name, c);
}

}  // namespace gm
