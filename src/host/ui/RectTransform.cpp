#include "host/ui/RectTransform.h"

#include <vector>

namespace gm {

GM_REGISTER(RectTransform, "UI.RectTransform", Component) {
    t.field<&RectTransform::anchorMin>("anchorMin");
    t.field<&RectTransform::anchorMax>("anchorMax");
    t.field<&RectTransform::pivot>("pivot");
    t.field<&RectTransform::offset>("offset");
    t.field<&RectTransform::size>("size");
}

UiRect RectTransform::place(const UiRect& parent, float scale) const {
    const glm::vec2 parentSize = parent.size();
    const glm::vec2 boxMin = parent.min + anchorMin * parentSize;
    const glm::vec2 boxMax = parent.min + anchorMax * parentSize;
    const glm::vec2 ownSize = (boxMax - boxMin) + size * scale;
    const glm::vec2 pivotAt = boxMin + (boxMax - boxMin) * pivot + offset * scale;
    const glm::vec2 min = pivotAt - ownSize * pivot;
    return {min, min + ownSize};
}

namespace {

// The rectangle of `o` inside the canvas at `root`: each object from the canvas down places itself
// inside the one above (no list of them: widgets ask this every frame).
UiRect rectBelow(const SceneObject* o, const SceneObject& root, float scale) {
    if (!o || o == &root) return Canvas::screenRect();
    const UiRect outer = rectBelow(o->parent(), root, scale);
    const RectTransform* r = o->getComponent<RectTransform>();
    return r ? r->place(outer, scale) : outer;
}

}  // namespace

UiRect RectTransform::rectOf(const SceneObject& object) {
    const Canvas* canvas = Canvas::of(object);
    if (!canvas) return Canvas::screenRect();
    return rectBelow(&object, canvas->object(), canvas->scaleFactor());
}

}  // namespace gm
