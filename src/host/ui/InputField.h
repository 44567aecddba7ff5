#pragma once
// A one-line text entry (the player's name). A press on it takes the keyboard focus; typed text and
// backspace edit it while focused; Return, or a press anywhere else, ends the edit. Every change of
// the text runs "onValueChanged"; the end of an edit runs "onEndEdit". A binding whose method takes
// a string and that has no argument of its own gets the text.
//
// A field marked "focusOnShow" takes the keyboard by itself the first frame it shows on the topmost
// modal canvas in use, if the keyboard and mouse are what the player uses, its text selected: the first key
// typed replaces it, backspace clears it. A name prompt is typed into straight away, and a suggested name is
// kept with Return or replaced.
//
// Level data ("UI.InputField"): "text", "characterLimit" (characters, 0 = no limit), "interactable"
// (default true), "focusOnShow" (default false), "fontSize" (reference pixels, default 14),
// "textColour" (default near black), "colour" (the box, default white), "onValueChanged", "onEndEdit".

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
    bool focusOnShow = false;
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
    // Starts an edit with the whole text selected (UiSystem, for focusOnShow).
    void beginEditSelected();
    // True once per showing for a focusOnShow field: the caller gives it the focus now.
    bool takeFocusOnShow();

    void draw(UiPainter& painter) override;
    bool wantsPress() const override { return interactable; }
    void pointerDown(const PointerEvent&) override;
    void focusLost() override;

protected:
    void onHide() override;

private:
    bool focused_ = false;
    bool selected_ = false;      // the whole text is selected: typing replaces it
    bool focusOffered_ = false;  // focusOnShow has been served since the field last showed
};

}  // namespace gm
