// The static face of the GUI pass: each call goes to the living UiSystem's pass, if any.

#include "host/ui/Gui.h"

#include "host/ui/UiSystem.h"

namespace gm {

namespace {
GuiPass* pass() {
    UiSystem* ui = UiSystem::current();
    return ui ? &ui->gui() : nullptr;
}
}  // namespace

void Gui::label(std::string_view text) {
    label(text, 0);
}
void Gui::label(std::string_view text, float width) {
    if (GuiPass* p = pass()) p->label(text, width);
}
void Gui::label(float x, float y, float width, float height, std::string_view text) {
    if (GuiPass* p = pass()) p->fixedLabel(x, y, width, height, text);
}
void Gui::beginHorizontal() {
    if (GuiPass* p = pass()) p->beginHorizontal();
}
void Gui::endHorizontal() {
    if (GuiPass* p = pass()) p->endHorizontal();
}
void Gui::setLabelFontSize(int pixels) {
    if (GuiPass* p = pass()) p->setFontSize(pixels);
}
int Gui::labelFontSize() {
    const GuiPass* p = pass();
    return p ? p->fontSize() : kDefaultFontSize;
}

}  // namespace gm
