/*
 * Lays out immediate-mode labels with a moving cursor and collects them as records for one pass. A
 * label call appends at the cursor and moves it down, or along the open row. The font size is not
 * reset by begin(), so it carries into the next pass.
 */
#include "host/ui/GuiPass.h"

#include <algorithm>
#include <string>

#include "host/core/Log.h"

namespace gm {

void GuiPass::begin() {
    labels_.clear();
    cursorY_ = Gui::kMargin;
    rowX_ = Gui::kMargin;
    rowHeight_ = 0;
    rowDepth_ = 0;
}

void GuiPass::end() {
    if (rowDepth_ == 0) return;
    log_.error("GUI: a horizontal row was begun and not ended in this frame");
    // Collapses any nesting to one level, so the single endHorizontal() below really closes the
    // row.
    rowDepth_ = 1;
    endHorizontal();
}

void GuiPass::label(std::string_view text, float width) {
    const glm::vec2 textSize = measure_(text, static_cast<float>(fontSize_));
    GuiLabel l;
    l.text = std::string(text);
    l.fontSize = fontSize_;
    l.width = width > 0 ? width : textSize.x + 2 * Gui::kPadding;
    l.height = textSize.y + 2 * Gui::kPadding;
    if (rowDepth_ > 0) {
        l.x = rowX_;
        l.y = cursorY_;
        // Only x advances inside a row; endHorizontal() later moves cursorY_ down by the tallest
        // label.
        rowX_ += l.width + Gui::kMargin;
        rowHeight_ = std::max(rowHeight_, l.height);
    } else {
        l.x = Gui::kMargin;
        l.y = cursorY_;
        cursorY_ += l.height + Gui::kMargin;
    }
    labels_.push_back(std::move(l));
}

void GuiPass::fixedLabel(float x, float y, float width, float height, std::string_view text) {
    labels_.push_back({std::string(text), x, y, width, height, fontSize_});
}

void GuiPass::beginHorizontal() {
    if (rowDepth_++ > 0) return;  // a row inside a row stays one row
    rowX_ = Gui::kMargin;
    rowHeight_ = 0;
}

void GuiPass::endHorizontal() {
    if (rowDepth_ == 0) {
        log_.error("GUI: endHorizontal without beginHorizontal");
        return;
    }
    if (--rowDepth_ > 0) return;
    if (rowHeight_ > 0) cursorY_ += rowHeight_ + Gui::kMargin;
}

void GuiPass::setFontSize(int pixels) {
    fontSize_ = std::clamp(pixels, 1, 300);
}

}  // namespace gm
