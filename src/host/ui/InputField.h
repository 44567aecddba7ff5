#pragma once
// A one-line text entry (the player's name). A press on it takes the keyboard focus; typed text and
// backspace edit it while focused; Return, or a press anywhere else, ends the edit. Every change of
// the text runs "onValueChanged"; the end of an edit runs "onEndEdit". A binding whose method takes
// a string and that has no argument of its own gets the text.
//
// Level data ("UI.InputField"): "text", "characterLimit" (characters, 0 = no limit), "interactable"
// (default true), "fontSize" (reference pixels, default 14), "textColour" (default near black),
// "colour" (the box, default white), "onValueChanged", "onEndEdit".

#include <string>
#include <string_view>
#include <vector>

#include "host/ui/Widget.h"

namespace gm {

class InputField : public Widget {
    GM_COMPONENT(InputField)
public:
    std::string text;
    int characterLimit = 0;
    bool interactable = true;
    int fontSize = 14;
    glm::vec4 textColour{0.2f, 0.2f, 0.2f, 1};
    glm::vec4 colour{1};
    std::vector<EventBinding> onValueChanged;
    std::vector<EventBinding> onEndEdit;

    // Replaces the text (cut to the limit); runs onValueChanged when it changed.
    void setText(std::string value);
    // Editing while focused (UiSystem feeds the keyboard here). UTF-8; the limit counts characters.
    void typeText(std::string_view typed);
    void backspace();
    void endEdit();
    bool focused() const { return focused_; }

    void draw(UiPainter& painter) override;
    bool wantsPress() const override { return interactable; }
    void pointerDown(const PointerEvent&) override { focused_ = interactable; }
    void focusLost() override;

private:
    bool focused_ = false;
};

}  // namespace gm
