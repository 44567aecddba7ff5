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

UiRect RectTransform::rectOf(const SceneObject& object) {
    const Canvas* canvas = Canvas::of(object);
    if (!canvas) return Canvas::screenRect();
    const SceneObject& root = canvas->object();
    const float scale = canvas->scaleFactor();
    // Objects from the canvas down to this one; each places itself inside the one above.
    std::vector<const SceneObject*> chain;
    for (const SceneObject* o = &object; o && o != &root; o = o->parent()) chain.push_back(o);
    UiRect rect = Canvas::screenRect();
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        if (const RectTransform* r = (*it)->getComponent<RectTransform>()) rect = r->place(rect, scale);
    return rect;
}

}  // namespace gm
