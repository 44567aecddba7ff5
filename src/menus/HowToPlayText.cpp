/*
 * Builds the How to Play body as a fixed intro, a controls section chosen by device, and a fixed
 * shops paragraph. onUpdate hands the last used device and the live bindings to textFor, which is
 * static and depends on nothing else. For pad and keyboard, textFor gathers label and value pairs
 * through bound and stick, and rows lays them out; touch takes a fixed paragraph.
 */
#include "menus/HowToPlayText.h"

#include <utility>
#include <vector>

#include "menus/ControlNames.h"

namespace {

constexpr std::string_view kIntro =
    "Zombies come in waves. Shoot them for points; fire and slime zombies are worth more, and some drop "
    "power-ups or coins.\n\n";
constexpr std::string_view kShops =
    "\n\nSpend coins at the wall guns, the mystery box and the booths: walk up to one and buy with the "
    "button it shows. The armour booth sells 30 armour for 100 coins.";

// What a touch player sees: the on-screen stick, the look pad and the buttons along the edges.
constexpr std::string_view kTouchControls =
    "Move: the stick on the left     Look: drag on the right half of the screen\n"
    "Fire, aim, reload, jump, run, turn around and inspect: the buttons at the edges of the screen\n"
    "Gun or chainsaw: SWITCH     Buy at a shop: tap its buy button     Pause: the II button at the top right";

// An id that is not in the action list gives the same "-" as an action without a matching source,
// so callers have one value to test for.
std::string bound(const gm::Bindings& bindings, std::string_view id, bool (*which)(const gm::InputSource&)) {
    const controls::Action* action = controls::actionNamed(id);
    return action ? controls::firstName(controls::sourcesOf(bindings, *action), which) : "-";
}

// The first pad source that drives a named axis as a stick ("Left Stick").
std::string stick(const gm::Bindings& bindings, std::string_view axis) {
    // Goes to the axis itself, because an Action can name only its positive or negative list and a
    // stick is in `analog`.
    const auto it = bindings.axes.find(axis);
    return it == bindings.axes.end() ? "-" : controls::firstName(&it->second.analog, controls::isPad);
}

// "Label: value" items, `perLine` to a line, five spaces between them.
std::string rows(const std::vector<std::pair<std::string, std::string>>& items, std::size_t perLine) {
    std::string out;
    for (std::size_t i = 0; i < items.size(); ++i) {
        // The separator goes in front of an item, so none trails the last. With perLine 3, items 1
        // and 2 follow spaces and item 3 opens a new line. perLine must not be 0.
        if (i > 0) out += i % perLine == 0 ? "\n" : "     ";
        out += items[i].first + ": " + items[i].second;
    }
    return out;
}

}  // namespace

std::string HowToPlayText::textFor(gm::InputDevice device, const gm::Bindings& b) {
    std::string controlsText;
    if (device == gm::InputDevice::Touch) {
        controlsText = kTouchControls;
    } else if (device == gm::InputDevice::Gamepad) {
        // One axis stands for the whole stick. These two entries stay even when unbound, showing
        // "-", while the buttons below are left out.
        std::vector<std::pair<std::string, std::string>> items{{"Move", stick(b, "Horizontal")},
                                                               {"Look", stick(b, "Mouse X")}};
        const std::pair<const char*, const char*> buttons[] = {
            {"Jump", "Jump"},           {"Run (hold)", "Run"},
            {"Fire", "Fire"},           {"Aim", "Aim"},
            {"Reload", "Reload"},       {"Inspect gun", "Inspect"},
            {"Turn around", "Turn180"}, {"Night vision", "NightVision"},
            {"Buy at a shop", "Use"},   {"Pause", "Pause"}};
        // The pad leaves some actions to the keyboard (turning around): those are not listed.
        for (const auto& [label, id] : buttons)
            if (std::string name = bound(b, id, controls::isPad); name != "-")
                items.emplace_back(label, name);
        // Found by its button name in the bindings, not by an action id as bound does.
        const auto next = b.buttons.find("Next Weapon");
        if (next != b.buttons.end())
            if (std::string name = controls::firstName(&next->second.sources, controls::isPad); name != "-")
                items.emplace_back("Gun or chainsaw", name);
        controlsText = rows(items, 3);
    } else {
        const auto key = [&](std::string_view id) { return bound(b, id, controls::isKeyboardOrMouse); };
        // Unlike the pad list, an unbound action keeps its entry here and shows "-". The 13
        // entries at four to a line make four lines, with Pause alone on the last.
        controlsText = rows({{"Move", key("MoveForward") + " " + key("MoveLeft") + " " + key("MoveBack") +
                                          " " + key("MoveRight")},
                             {"Look", "mouse"},
                             {"Run", "hold " + key("Run")},
                             {"Jump", key("Jump")},
                             {"Fire", key("Fire")},
                             {"Aim", key("Aim")},
                             {"Reload", key("Reload")},
                             {"Inspect gun", key("Inspect")},
                             {"Turn around", key("Turn180")},
                             {"Night vision", key("NightVision")},
                             {"Gun or chainsaw", "1 / 2 / wheel"},
                             {"Buy at a shop", key("Use")},
                             {"Pause", key("Pause")}},
                            4);
    }
    return std::string(kIntro) + controlsText + std::string(kShops);
}

void HowToPlayText::onUpdate() {
    const gm::Input* input = gm::Input::current();
    // A set Body wins over the Text on this object.
    gm::Text* body = Body.get() ? Body.get() : object().getComponent<gm::Text>();
    if (!input || !body) return;
    std::string next = textFor(input->lastDevice(), input->bindings());
    // Compares with the label's own text, not a saved copy, so text written there by other code is
    // replaced too.
    if (body->text != next) body->setText(std::move(next));
}

GM_REGISTER(HowToPlayText, "HowToPlayText", gm::Component) {
    t.field<&HowToPlayText::Body>("Body");
}
