#pragma once
// The root of a screen-space interface (the HUD, menus): every widget beneath its object is laid out
// in the canvas's reference pixels and scaled with the screen. Disabling the component hides all of
// its widgets and stops their pointer events; the objects stay active.
//
// Level data ("UI.Canvas"):
//   "referenceResolution"  [w, h] reference pixels the layout is authored for (default 800 x 600; > 0)
//   "matchWidthOrHeight"   0..1: 0 scales with the screen width, 1 with its height, between them a
//                          geometric blend (default 0.5), so a HUD keeps its look on any aspect
//   "sortOrder"            canvases with a higher order draw on top and take the pointer first
//   "modal"                while any of its widgets shows, pointers reach no widget of a canvas with
//                          a lower sortOrder (a pause or game-over screen over the HUD and the booths)
//   "menu"                 its shown interactable Buttons and Sliders take the keyboard and gamepad
//                          focus (UiSystem: arrows, d-pad and left stick move it; "Submit" presses,
//                          "Cancel" presses its Button marked "cancel")
//   "touchOnly"            drawn and reached only once a finger has touched the screen (on-screen
//                          controls that a keyboard and mouse player never needs)

#include <glm/vec2.hpp>

#include "host/core/Register.h"

namespace gm {

// A rectangle in screen pixels, origin bottom-left, y up (as Input and Screen count).
struct UiRect {
    glm::vec2 min{0};
    glm::vec2 max{0};
    glm::vec2 size() const { return max - min; }
    bool contains(glm::vec2 p) const { return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y; }
    bool operator==(const UiRect&) const = default;
};

class Canvas : public Component {
    GM_COMPONENT(Canvas)
public:
    glm::vec2 referenceResolution{800, 600};
    float matchWidthOrHeight = 0.5f;
    int sortOrder = 0;
    bool modal = false;
    bool menu = false;
    bool touchOnly = false;

    // Enabled, and not waiting for the first touch: its enabled widgets draw and take the pointer.
    bool shows() const;

    // Screen pixels per reference pixel at the current screen size.
    float scaleFactor() const;
    // The whole screen.
    static UiRect screenRect();
    // The canvas on `object` or its nearest ancestor; nullptr outside any canvas.
    static Canvas* of(const SceneObject& object);
};

}  // namespace gm
