#pragma once
// Where a widget's object sits inside its parent's rectangle, in the canvas's reference pixels.
//
//   anchorMin, anchorMax   corners of the anchor box as fractions (0..1) of the parent rectangle,
//                          (0, 0) bottom-left; equal anchors pin a point, different ones stretch
//   pivot                  the point of the own rectangle (fractions of its size) that `offset` places
//   offset                 reference pixels from the anchor box's pivot point to the own pivot
//   size                   reference pixels added to the anchor box's size (the whole size when the
//                          anchors are equal)
//
// The parent rectangle is that of the nearest ancestor with a RectTransform below the canvas, or the
// whole screen. An object under a canvas without a RectTransform fills its parent rectangle, so plain
// grouping objects need none; the canvas's own object always covers the screen. Offsets and sizes
// scale with Canvas::scaleFactor().
//
// Level data: "UI.RectTransform" with the fields above (defaults: anchors and pivot (0.5, 0.5),
// offset (0, 0), size (100, 100)).

#include <glm/vec2.hpp>

#include "host/core/Register.h"
#include "host/ui/Canvas.h"

namespace gm {

class RectTransform : public Component {
    GM_COMPONENT(RectTransform)
public:
    glm::vec2 anchorMin{0.5f};
    glm::vec2 anchorMax{0.5f};
    glm::vec2 pivot{0.5f};
    glm::vec2 offset{0};
    glm::vec2 size{100};

    // Lays this rectangle out inside `parent` (screen pixels) at `scale` screen pixels per reference pixel.
    UiRect place(const UiRect& parent, float scale) const;

    // The screen rectangle of `object` under its canvas; the whole screen outside any canvas.
    static UiRect rectOf(const SceneObject& object);
};

}  // namespace gm
