/*
 * Turns a press and release over the same widget into a run of its onClick bindings, and tints
 * colours by state: disabled first, then pressed, then hovered.
 */
#include "host/ui/Button.h"

#include <glm/common.hpp>
#include <glm/geometric.hpp>

namespace gm {

GM_REGISTER(Button, "UI.Button", Widget) {
    t.field<&Button::interactable>("interactable");
    t.field<&Button::cancel>("cancel");
    t.field<&Button::use>("use");
    t.field<&Button::onClick>("onClick");
    t.method<&Button::click>("Click");
}

void Button::click() {
    runBindings(onClick);
}

glm::vec4 Button::shade(glm::vec4 colour) const {
    if (!interactable) return colour * glm::vec4(0.78f, 0.78f, 0.78f, 0.5f);
    if (pressed_) return colour * glm::vec4(0.6f, 0.6f, 0.6f, 1);
    if (!hovered()) return colour;
    // A third of the way to white stands out on the dark buttons; a light one darkens instead.
    const glm::vec3 rgb(colour);
    const float light = glm::dot(rgb, glm::vec3(0.299f, 0.587f, 0.114f));
    // Grey 0.2 rises to 0.48, while grey 0.8 drops to 0.56; alpha stays as given.
    const glm::vec3 hover = light > 0.7f ? rgb * 0.7f : glm::mix(rgb, glm::vec3(1), 0.35f);
    return {hover, colour.a};
}

void Button::pointerDown(const PointerEvent&) {
    pressed_ = interactable;
}

void Button::pointerUp(const PointerEvent&, bool over) {
    const bool wasPressed = pressed_;
    pressed_ = false;
    // Releasing off the button cancels the click, as does losing interactable while held.
    if (wasPressed && over && interactable) click();
}

}  // namespace gm
