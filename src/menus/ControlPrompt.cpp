/*
 * On each update this looks up `button` in the live bindings, takes the first source that suits
 * the last used device, and composes the label from it. The Text on the same object is a
 * precondition: without it, or without an Input, nothing is written.
 */
#include "menus/ControlPrompt.h"

#include "host/input/Input.h"
#include "host/ui/Text.h"
#include "menus/ControlNames.h"

GM_REGISTER(ControlPrompt, "ControlPrompt", gm::Component) {
    t.field<&ControlPrompt::text>("text");
    t.field<&ControlPrompt::button>("button");
}

void ControlPrompt::onUpdate() {
    gm::Text* label = object().getComponent<gm::Text>();
    const gm::Input* input = gm::Input::current();
    if (!label || !input) return;
    std::string name;  // short: kept in the string itself
    const gm::InputDevice device = input->lastDevice();
    if (device != gm::InputDevice::Touch) {
        const auto& buttons = input->bindings().buttons;
        if (const auto it = buttons.find(button); it != buttons.end())
            name = controls::firstName(&it->second.sources, device == gm::InputDevice::Gamepad
                                                                ? &controls::isPad
                                                                : &controls::isKeyboardOrMouse);
        // No brackets for an unbound button: firstName's "-" would otherwise give "Buy Ammo [-]".
        if (name == "-") name.clear();
    }
    if (written_ && name == name_ && label->text == shown_) return;
    written_ = true;
    name_ = name;
    shown_ = name.empty() ? text : text + " [" + name + "]";
    label->setText(shown_);
}
