/*
 * Projects a world position to a screen point and line height for UiSystem::render(), which does
 * the drawing. It finds the texts through the widget registry's list, which they join when enabled
 * and leave when disabled.
 */
#include "host/ui/Text3D.h"

#include <glm/geometric.hpp>

#include "host/core/Transform.h"
#include "host/render/Camera.h"
#include "host/ui/WidgetRegistry.h"

namespace gm {

GM_REGISTER(Text3D, "UI.Text3D", Component) {
    t.field<&Text3D::text>("text");
    t.field<&Text3D::characterSize>("characterSize");
    t.field<&Text3D::colour>("colour");
    t.method<&Text3D::setText>("SetText");
}

bool Text3D::placeOnScreen(const Camera& camera, glm::vec2* point, float* lineHeight) const {
    const glm::vec3 at = transform().position();
    const glm::vec3 screen = camera.worldToScreenPoint(at);
    if (screen.z <= 0 || characterSize <= 0) return false;
    // The size follows from projecting a point one line above, along the camera's up.
    const glm::vec3 above = camera.worldToScreenPoint(at + camera.transform().up() * characterSize);
    const float height = glm::length(glm::vec2(above) - glm::vec2(screen));
    // Written as a negation so that a NaN height fails too. The outputs are set only past this
    // check.
    if (!(height >= 1)) return false;
    *point = glm::vec2(screen);
    *lineHeight = height;
    return true;
}

void Text3D::onEnable() {
    slotlist::add(WidgetRegistry::of(host()).worldTexts, this, registrySlot_);
}

void Text3D::onDisable() {
    // The slot must be the one onEnable() registered with.
    slotlist::remove(WidgetRegistry::of(host()).worldTexts, registrySlot_);
}

}  // namespace gm
