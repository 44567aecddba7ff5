#pragma once
// A line or block of text on the interface (scores, coins, captions, hints).
//
// Level data ("UI.Text"): "text", "fontSize" (reference pixels, 1..300, default 14), "colour"
// (default white), "alignment" (by name, "UpperLeft" .. "LowerRight", default "UpperLeft"),
// "font" ({ "font": "DejaVuSans" }; there is one face, so it only has to name a known one).
// Wraps at the rectangle's width; whatever does not fit below runs over the rectangle.

#include <string>

#include "host/ui/Widget.h"

namespace gm {

class Text : public Widget {
    GM_COMPONENT(Text)
public:
    std::string text;
    int fontSize = 14;
    glm::vec4 colour{1};
    TextAlignment alignment = TextAlignment::UpperLeft;
    AssetRef font;

    void draw(UiPainter& painter) override;
    void setText(std::string value) { text = std::move(value); }
};

}  // namespace gm
