/*
 * Draws a string in the widget's rectangle, sized by the canvas's scale.
 */
#include "host/ui/Text.h"

#include <algorithm>

namespace gm {

GM_REGISTER(Text, "UI.Text", Widget) {
    t.field<&Text::text>("text");
    t.field<&Text::fontSize>("fontSize");
    t.field<&Text::colour>("colour");
    t.field<&Text::alignment>("alignment");
    t.field<&Text::font>("font");
    t.method<&Text::setText>("SetText");
}

void Text::draw(UiPainter& painter) {
    if (text.empty()) return;
    const Canvas* c = canvas();
    // The limit applies to reference pixels, before scaling: a fontSize of 500 at scale 2 draws at
    // 600.
    const float size = static_cast<float>(std::clamp(fontSize, 1, 300)) * (c ? c->scaleFactor() : 1.0f);
    painter.text(rect(), text, size, colour, alignment);
}

}  // namespace gm
