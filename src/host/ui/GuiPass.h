#pragma once
// The state behind gm::Gui for one UiSystem: the automatic layout's cursor and the labels of the
// current pass. Internal to the interface layer.

#include <functional>
#include <glm/vec2.hpp>
#include <string_view>
#include <vector>

#include "host/ui/Gui.h"

namespace gm {

class Log;

class GuiPass {
public:
    // measure: the size in pixels of text at a font size in pixels.
    GuiPass(Log& log, std::function<glm::vec2(std::string_view, float)> measure)
        : log_(log), measure_(std::move(measure)) {}

    void begin();                                    // a new pass: no labels, the cursor at the top-left
    void end();                                      // closes a row left open, with one error line
    void label(std::string_view text, float width);  // width <= 0: as wide as the text
    void fixedLabel(float x, float y, float width, float height, std::string_view text);
    void beginHorizontal();
    void endHorizontal();
    void setFontSize(int pixels);
    int fontSize() const { return fontSize_; }
    const std::vector<GuiLabel>& labels() const { return labels_; }

private:
    Log& log_;
    std::function<glm::vec2(std::string_view, float)> measure_;
    std::vector<GuiLabel> labels_;
    int fontSize_ = Gui::kDefaultFontSize;
    float cursorY_ = Gui::kMargin;
    float rowX_ = Gui::kMargin;
    float rowHeight_ = 0;
    int rowDepth_ = 0;
};

}  // namespace gm
