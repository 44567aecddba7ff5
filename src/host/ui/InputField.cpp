/*
 * Keeps one editable line of UTF-8 text and reports changes through bindings. Typing and backspace
 * both go through setText(), which applies the limit and runs onValueChanged, while focused_ and
 * selected_ decide whether and how a key edits. An edit starts in pointerDown() or
 * beginEditSelected() and finishes in endEdit(), or silently in onHide().
 */
#include "host/ui/InputField.h"

#include <algorithm>

namespace gm {
namespace {

bool continuationByte(char c) {
    // In UTF-8, the bytes after a character's first have the top bits 10, which the mask isolates.
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// The text cut after `limit` characters (0 keeps all), never inside a character.
std::string cutToLimit(std::string s, int limit) {
    if (limit <= 0) return s;
    int count = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (continuationByte(s[i])) continue;
        // Cuts at the first byte of the character over the limit: "aéb" with limit 2 is cut at
        // byte 3, so both bytes of é stay.
        if (count++ == limit) return s.substr(0, i);
    }
    return s;
}

}  // namespace

GM_REGISTER(InputField, "UI.InputField", Widget) {
    t.field<&InputField::text>("text");
    t.field<&InputField::characterLimit>("characterLimit");
    t.field<&InputField::interactable>("interactable");
    t.field<&InputField::focusOnShow>("focusOnShow");
    t.field<&InputField::fontSize>("fontSize");
    t.field<&InputField::textColour>("textColour");
    t.field<&InputField::colour>("colour");
    t.field<&InputField::onValueChanged>("onValueChanged");
    t.field<&InputField::onEndEdit>("onEndEdit");
    t.method<&InputField::setText>("SetText");
}

void InputField::setText(std::string value) {
    value = cutToLimit(std::move(value), characterLimit);
    // Compared after the cut, so typing into a full field changes nothing and runs no binding.
    if (value == text) return;
    text = std::move(value);
    runBindings(onValueChanged, Value(text));
}

void InputField::typeText(std::string_view typed) {
    if (!focused_ || !interactable || typed.empty()) return;
    const bool replace = selected_;
    // Cleared here because setText() returns early when the typed text equals the old one.
    selected_ = false;
    setText(replace ? std::string(typed) : text + std::string(typed));
}

void InputField::backspace() {
    if (!focused_ || !interactable || text.empty()) return;
    if (selected_) {
        selected_ = false;
        setText("");
        return;
    }
    // Steps back to the last character's first byte, so a multi-byte character is removed whole.
    std::size_t end = text.size() - 1;
    while (end > 0 && continuationByte(text[end])) --end;
    setText(text.substr(0, end));
}

void InputField::beginEditSelected() {
    focused_ = interactable;
    selected_ = focused_ && !text.empty();
}

bool InputField::takeFocusOnShow() {
    if (!focusOnShow || focusOffered_) return false;
    focusOffered_ = true;
    return true;
}

void InputField::pointerDown(const PointerEvent&) {
    focused_ = interactable;
    selected_ = false;
}

// A hidden field types nothing more: the keys go back to the game (its edit ends without its
// bindings, which may be going away with it).
void InputField::onHide() {
    focusOffered_ = false;
    focused_ = false;
    selected_ = false;
}

void InputField::endEdit() {
    if (!focused_) return;
    // Cleared before the bindings run, so a binding that ends the edit again returns at the check
    // above.
    focused_ = false;
    selected_ = false;
    runBindings(onEndEdit, Value(text));
}

void InputField::focusLost() {
    endEdit();
}

void InputField::draw(UiPainter& painter) {
    const UiRect r = rect();
    painter.fillRect(r, interactable ? colour : colour * glm::vec4(0.78f, 0.78f, 0.78f, 0.5f));
    const Canvas* c = canvas();
    const float scale = c ? c->scaleFactor() : 1.0f;
    const float pad = 6 * scale;
    const UiRect inner{r.min + glm::vec2(pad, 0), r.max - glm::vec2(pad, 0)};
    const float size = static_cast<float>(std::clamp(fontSize, 1, 300)) * scale;
    if (selected_) {
        // Selected text: light on the selection's blue, as text fields show it everywhere.
        const float h = std::min(r.max.y - r.min.y, size * 1.4f);
        const float mid = (r.min.y + r.max.y) * 0.5f;
        painter.fillRect({{inner.min.x, mid - h / 2}, {inner.max.x, mid + h / 2}}, {0.2f, 0.42f, 0.85f, 1});
        painter.text(inner, text, size, {1, 1, 1, 1}, TextAlignment::MiddleLeft);
        return;
    }
    // The caret is added to a copy and never enters the stored text.
    const std::string shown = focused_ ? text + "|" : text;
    painter.text(inner, shown, size, textColour, TextAlignment::MiddleLeft);
}

}  // namespace gm
