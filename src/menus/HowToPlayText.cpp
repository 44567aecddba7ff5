#include "menus/HowToPlayText.h"

#include "menus/ControlNames.h"

namespace {

constexpr std::string_view kIntro =
    "Zombies come in waves. Shoot them for points; fire and slime zombies are worth more, and some drop "
    "power-ups or coins.\n\n";
constexpr std::string_view kShops =
    "\n\nSpend coins at the wall guns, the mystery box and the booths. Walk into the armour booth to buy "
    "30 armour for 100 coins.";

// What a touch player sees: the on-screen stick, the look pad and the buttons along the edges.
constexpr std::string_view kTouchControls =
    "Move: the stick on the left     Look: drag on the right half of the screen\n"
    "Fire, aim, reload, jump, run, turn around and inspect: the buttons at the edges of the screen\n"
    "Pause: the II button at the top right";

std::string bound(const gm::Bindings& bindings, std::string_view id, bool (*which)(const gm::InputSource&)) {
    const controls::Action* action = controls::actionNamed(id);
    return action ? controls::firstName(controls::sourcesOf(bindings, *action), which) : "-";
}

// The first pad source that drives a named axis as a stick ("Left Stick").
std::string stick(const gm::Bindings& bindings, std::string_view axis) {
    const auto it = bindings.axes.find(axis);
    return it == bindings.axes.end() ? "-" : controls::firstName(&it->second.analog, controls::isPad);
}

}  // namespace

std::string HowToPlayText::textFor(gm::InputDevice device, const gm::Bindings& b) {
    std::string controlsText;
    if (device == gm::InputDevice::Touch) {
        controlsText = kTouchControls;
    } else if (device == gm::InputDevice::Gamepad) {
        const auto pad = [&](std::string_view id) { return bound(b, id, controls::isPad); };
        controlsText = "Move: " + stick(b, "Horizontal") + "     Look: " + stick(b, "Mouse X") +
                       "     Run (hold): " + pad("Run") + "     Jump: " + pad("Jump") +
                       "\nFire: " + pad("Fire") + "     Aim: " + pad("Aim") +
                       "     Reload: " + pad("Reload") + "     Inspect gun: " + pad("Inspect") +
                       "\nTurn around: " + pad("Turn180") + "     Night vision: " + pad("NightVision") +
                       "     Pause: " + pad("Pause");
    } else {
        const auto key = [&](std::string_view id) { return bound(b, id, controls::isKeyboardOrMouse); };
        controlsText = "Move: " + key("MoveForward") + " " + key("MoveLeft") + " " + key("MoveBack") + " " +
                       key("MoveRight") + "     Look: mouse     Run: hold " + key("Run") +
                       "     Jump: " + key("Jump") + "\nFire: " + key("Fire") + "     Aim: " + key("Aim") +
                       "     Reload: " + key("Reload") + "     Inspect gun: " + key("Inspect") +
                       "\nTurn around: " + key("Turn180") + "     Night vision: " + key("NightVision") +
                       "     Pause: " + key("Pause");
    }
    return std::string(kIntro) + controlsText + std::string(kShops);
}

void HowToPlayText::onUpdate() {
    const gm::Input* input = gm::Input::current();
    gm::Text* body = Body.get() ? Body.get() : object().getComponent<gm::Text>();
    if (!input || !body) return;
    std::string next = textFor(input->lastDevice(), input->bindings());
    if (body->text != next) body->setText(std::move(next));
}

GM_REGISTER(HowToPlayText, "HowToPlayText", gm::Component) {
    t.field<&HowToPlayText::Body>("Body");
}
