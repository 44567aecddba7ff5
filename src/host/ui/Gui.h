#pragma once
// The immediate-mode GUI pass: components draw from their onGui hook, every frame, with no widget
// objects. Labels flow from the top-left corner of the screen, one under the other, unless a
// horizontal row puts them side by side:
//
//     void onGui() override {
//         gm::Gui::label("LeaderBoard:");
//         gm::Gui::setLabelFontSize(55);
//         gm::Gui::beginHorizontal();
//         gm::Gui::label(name, columnWidth);
//         gm::Gui::label(score, columnWidth);
//         gm::Gui::endHorizontal();
//     }
//
// GUI coordinates are screen pixels from the TOP-left corner, y down, as immediate GUIs count. A
// label is as wide as its text (plus padding) unless given a width, and as high as its lines; flowed
// labels keep a margin of kMargin pixels between them. The label font size holds until changed, over
// frames too. Calls outside a UiSystem's life do nothing. Headless, the labels are laid out and
// recorded (UiSystem::guiLabels) but not drawn.

#include <string>
#include <string_view>
#include <vector>

namespace gm {

struct GuiLabel {
    std::string text;
    float x = 0, y = 0;           // top-left corner, pixels from the screen's top-left
    float width = 0, height = 0;  // pixels
    int fontSize = 0;             // pixels
    bool operator==(const GuiLabel&) const = default;
};

class Gui {
public:
    static constexpr int kDefaultFontSize = 14;
    static constexpr float kMargin = 4;   // pixels around flowed labels
    static constexpr float kPadding = 3;  // pixels between a label's edge and its text

    // A label in the automatic layout; width in pixels (> 0) fixes its width.
    static void label(std::string_view text);
    static void label(std::string_view text, float width);
    // A label at a fixed place, outside the automatic layout (x, y from the top-left, pixels).
    static void label(float x, float y, float width, float height, std::string_view text);
    // Labels between these two go side by side in one row.
    static void beginHorizontal();
    static void endHorizontal();
    // Pixels, 1..300; holds for all later labels.
    static void setLabelFontSize(int pixels);
    static int labelFontSize();
};

}  // namespace gm
