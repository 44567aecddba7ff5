#include "host/ui/Button.h"

namespace gm {

GM_REGISTER(Button, "UI.Button", Widget) {
    t.field<&Button::interactable>("interactable");
    t.field<&Button::onClick>("onClick");
    t.method<&Button::click>("Click");
}

void Button::click() {
    runBindings(onClick);
}

glm::vec4 Button::tint() const {
    if (!interactable) return {0.78f, 0.78f, 0.78f, 0.5f};
    if (pressed_) return {0.78f, 0.78f, 0.78f, 1};
    if (hovered()) return {0.96f, 0.96f, 0.96f, 1};
    return glm::vec4(1);
}

void Button::pointerDown(const PointerEvent&) {
    pressed_ = interactable;
}

void Button::pointerUp(const PointerEvent&, bool over) {
    const bool wasPressed = pressed_;
    pressed_ = false;
    if (wasPressed && over && interactable) click();
}

}  // namespace gm
