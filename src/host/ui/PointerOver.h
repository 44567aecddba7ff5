#pragma once
// The pointer over the 3D scene, for pieces and models a player moves on a menu screen.
//
// The primary pointer is the one a single-handed player uses: the first finger while any finger
// touches the screen, else the mouse with its left button.
//
// Every frame, after the widgets had their pointer events (UiSystem::beginFrame), the object whose
// collider the primary pointer rests over receives the named message "OnMouseOver" (no argument,
// receiver optional): the nearest collider, triggers included, that the main camera's ray through
// the pointer meets on the default query layers. Nothing is sent while the pointer rests over a shown
// widget (a menu panel in front of the pieces), while the mouse is the pointer and the cursor is
// locked (in play), or without a main camera or a physics world.

#include <glm/vec2.hpp>

namespace gm {

class Host;
class Input;
class UiSystem;

inline constexpr const char* kPointerOverMessage = "OnMouseOver";

struct PrimaryPointer {
    glm::vec2 position{0};  // pixels, bottom-left origin
    bool down = false;      // pressed in this frame
    bool held = false;      // held at the frame start
    bool up = false;        // released in this frame
    bool touch = false;     // a finger, not the mouse
};

PrimaryPointer primaryPointer(const Input& input);

// Sends "OnMouseOver" as described above; called by UiSystem::beginFrame.
void sendPointerOver(Host& host, const Input& input, const UiSystem& ui);

}  // namespace gm
