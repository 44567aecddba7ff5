#include "host/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "host/input/Input.h"
#include "host/render/Screen.h"

namespace gm {

GM_REGISTER(Canvas, "UI.Canvas", Component) {
    t.field<&Canvas::referenceResolution>("referenceResolution");
    t.field<&Canvas::matchWidthOrHeight>("matchWidthOrHeight");
    t.field<&Canvas::sortOrder>("sortOrder");
    t.field<&Canvas::modal>("modal");
    t.field<&Canvas::menu>("menu");
    t.field<&Canvas::touchOnly>("touchOnly");
}

bool Canvas::shows() const {
    if (!isActiveAndEnabled()) return false;
    const Input* input = Input::current();
    return !touchOnly || (input && input->touchSeen());
}

float Canvas::scaleFactor() const {
    // A degenerate reference from bad level data scales 1:1 instead of dividing by zero.
    const float refW =
        referenceResolution.x > 0 ? referenceResolution.x : static_cast<float>(Screen::width());
    const float refH =
        referenceResolution.y > 0 ? referenceResolution.y : static_cast<float>(Screen::height());
    const float match = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
    // Blending in log space keeps the scale symmetric: twice as wide and half as high gives 1 at 0.5.
    const float logW = std::log2(static_cast<float>(Screen::width()) / refW);
    const float logH = std::log2(static_cast<float>(Screen::height()) / refH);
    return std::exp2(logW + (logH - logW) * match);
}

UiRect Canvas::screenRect() {
    return {{0, 0}, {static_cast<float>(Screen::width()), static_cast<float>(Screen::height())}};
}

Canvas* Canvas::of(const SceneObject& object) {
    for (const SceneObject* o = &object; o; o = o->parent())
        if (Canvas* c = o->getComponent<Canvas>()) return c;
    return nullptr;
}

}  // namespace gm
