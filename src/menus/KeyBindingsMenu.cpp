#include "menus/KeyBindingsMenu.h"

#include "host/core/Host.h"
#include "host/input/Input.h"
#include "host/ui/Button.h"
#include "host/ui/Canvas.h"
#include "host/ui/Image.h"
#include "host/ui/RectTransform.h"
#include "menus/ControlNames.h"

namespace {

// Reference pixels of one row and the gaps between rows and between the two columns.
constexpr float kRowHeight = 44;
constexpr float kRowPitch = 52;
constexpr float kColumnGap = 40;
constexpr int kFontSize = 20;
constexpr glm::vec4 kRowColour{0.169f, 0.227f, 0.322f, 1};  // the pause screen's buttons
constexpr glm::vec4 kLabelColour{0.95f, 0.95f, 0.95f, 1};
constexpr glm::vec4 kKeyColour{1.0f, 0.82f, 0.48f, 1};
const gm::Name kRebind{"Rebind"};

gm::Text& addText(gm::SceneObject& object, std::string_view text, gm::TextAlignment alignment,
                  glm::vec4 colour) {
    auto* rect = object.addComponent<gm::RectTransform>();
    rect->anchorMin = {0, 0};
    rect->anchorMax = {1, 1};
    rect->size = {-32, 0};  // 16 reference pixels in from either end
    auto* label = object.addComponent<gm::Text>();
    label->text = text;
    label->fontSize = kFontSize;
    label->colour = colour;
    label->alignment = alignment;
    label->raycastTarget = false;
    return *label;
}

}  // namespace

void KeyBindingsMenu::onStart() {
    makeRows();
    refresh();
}

void KeyBindingsMenu::makeRows() {
    gm::SceneObject* area = Rows.get();
    if (!area) return;
    const auto all = controls::actions();
    const std::size_t perColumn = (all.size() + 1) / 2;
    for (std::size_t i = 0; i < all.size(); ++i) {
        const controls::Action& action = all[i];
        const int column = i < perColumn ? 0 : 1;
        const std::size_t row = column == 0 ? i : i - perColumn;
        gm::SceneObject* item = host().createObject(std::string(action.id), area);
        auto* rect = item->addComponent<gm::RectTransform>();
        rect->anchorMin = {0.5f * static_cast<float>(column), 1};
        rect->anchorMax = {0.5f * static_cast<float>(column) + 0.5f, 1};
        rect->pivot = {0.5f, 1};
        rect->offset = {column == 0 ? -kColumnGap / 4 : kColumnGap / 4, -static_cast<float>(row) * kRowPitch};
        rect->size = {-kColumnGap / 2, kRowHeight};
        item->addComponent<gm::Image>()->colour = kRowColour;
        gm::EventBinding click;
        click.target = object().ref();
        click.type = &KeyBindingsMenu::staticType();
        click.method = kRebind;
        click.argument = {gm::Value(std::string(action.id))};
        auto* button = item->addComponent<gm::Button>();
        button->onClick = {click};
        button->defaultFocus = i == 0;
        addText(*host().createObject("Action", item), action.label, gm::TextAlignment::MiddleLeft,
                kLabelColour);
        addText(*host().createObject("Key", item), "", gm::TextAlignment::MiddleRight, kKeyColour);
    }
}

void KeyBindingsMenu::Rebind(const std::string& id) {
    const controls::Action* action = controls::actionNamed(id);
    gm::Input* input = gm::Input::current();
    if (!action || !input) return;
    // Submit (Return, Space) clicks the focused row during a frame: the press that was just taken as
    // a row's new key is not also a new request, a key pressed while a row waits is that row's
    // answer, and the click's own press is not the answer to the click. A call between frames (a
    // script, a test) comes with no press.
    const bool inFrame = host().inFrame();
    const std::uint64_t frame = host().clock().frameCount();
    if (inFrame && frame == keyTakenFrame_) return;
    if (inFrame && waiting_ && frame != waitingSince_)
        if (const std::optional<gm::Key> key = input->firstKeyDown()) return takeKey(*key);
    startWaiting(action);
    waitingSince_ = inFrame ? frame : kNoFrame;
    say("Press the new key for " + std::string(action->label) + ", or Escape to cancel.");
    refresh();
}

void KeyBindingsMenu::onUpdate() {
    gm::Input* input = gm::Input::current();
    if (!waiting_ || !input || host().clock().frameCount() == waitingSince_) return;
    if (const std::optional<gm::Key> key = input->firstKeyDown()) takeKey(*key);
}

void KeyBindingsMenu::takeKey(gm::Key key) {
    gm::Input* input = gm::Input::current();
    const controls::Action* action = waiting_;
    if (!input || !action) return;
    keyTakenFrame_ = host().clock().frameCount();
    // The press is the screen's: it must not also jump, pause or leave the screen.
    input->claim(gm::InputSource{gm::InputSource::Kind::Key, static_cast<std::uint16_t>(key), false});
    if (key == gm::Key::Escape) return CancelRebind();
    const std::string keyText =
        controls::displayName({gm::InputSource::Kind::Key, static_cast<std::uint16_t>(key)});
    if (gm::keyName(key).empty()) {
        say("That key cannot be bound; press another, or Escape to cancel.");
        return;
    }
    stopWaiting(action);
    gm::Bindings next = input->bindings();
    const std::vector<std::string_view> losers = controls::bindKey(next, *action, key);
    std::string error;
    if (!input->setBindings(controls::rebindingJson(next), &error)) {
        host().log().error("key bindings: the new binding was refused: " + error);
        say("That key could not be bound.");
    } else if (losers.empty()) {
        say(std::string(action->label) + ": " + keyText + ".");
    } else {
        std::string from;
        for (std::string_view l : losers) from += (from.empty() ? "" : " and ") + std::string(l);
        say(keyText + " moved from " + from + " to " + std::string(action->label) + ".");
    }
    refresh();
}

void KeyBindingsMenu::CancelRebind() {
    if (!waiting_) return;
    stopWaiting(waiting_);
    say("");
    refresh();
}

void KeyBindingsMenu::ResetToDefaults() {
    if (waiting_) stopWaiting(waiting_);
    if (gm::Input* input = gm::Input::current()) {
        std::string error;
        input->setBindings("{}", &error);  // the defaults, at once
    }
    host().settings().deleteKey("input.bindings");
    host().settings().save();
    say("Every key is back to its default.");
    refresh();
}

std::string KeyBindingsMenu::rowText(const std::string& id) const {
    const controls::Action* action = controls::actionNamed(id);
    if (!action) return {};
    if (action == waiting_) return kWaitingText;
    const gm::Input* input = gm::Input::current();
    return input ? controls::keyboardText(controls::sourcesOf(input->bindings(), *action)) : kNoKeyText;
}

void KeyBindingsMenu::refresh() {
    gm::SceneObject* area = Rows.get();
    if (!area) return;
    for (const controls::Action& action : controls::actions()) {
        gm::SceneObject* row = area->findChild(action.id);
        gm::SceneObject* key = row ? row->findChild("Key") : nullptr;
        if (gm::Text* text = key ? key->getComponent<gm::Text>() : nullptr)
            text->setText(rowText(std::string(action.id)));
    }
}

// While a row waits, every key is the answer: the menu's keys (Return and Space press the focused
// control, Escape presses Back, the arrows move the focus) step aside until it has one. The focus
// then comes back on the row.
void KeyBindingsMenu::startWaiting(const controls::Action* action) {
    waiting_ = action;
    if (gm::Canvas* canvas = gm::Canvas::of(object()); canvas && canvas->menu) {
        canvas->menu = false;
        menuTakenFrom_ = canvas;
    }
}

void KeyBindingsMenu::stopWaiting(const controls::Action* row) {
    waiting_ = nullptr;
    if (gm::Canvas* canvas = menuTakenFrom_.get()) canvas->menu = true;
    menuTakenFrom_ = {};
    gm::SceneObject* area = Rows.get();
    if (!area) return;
    for (gm::SceneObject* item : area->children())
        if (auto* button = item->getComponent<gm::Button>()) button->defaultFocus = item->name() == row->id;
}

void KeyBindingsMenu::say(const std::string& text) {
    if (gm::Text* notice = Notice.get()) notice->setText(text);
}

GM_REGISTER(KeyBindingsMenu, "KeyBindingsMenu", gm::Component) {
    t.field<&KeyBindingsMenu::Rows>("Rows");
    t.field<&KeyBindingsMenu::Notice>("Notice");
    t.method<&KeyBindingsMenu::Rebind>("Rebind");
    t.method<&KeyBindingsMenu::CancelRebind>("CancelRebind");
    t.method<&KeyBindingsMenu::ResetToDefaults>("ResetToDefaults");
}
