/*
 * Sweeps the direct children inactive first and activates Enable last, so a choice that is itself
 * a child survives.
 */
#include "ambience/OnDisableDisableAllChildren.h"

GM_REGISTER(OnDisableDisableAllChildren, "OnDisableDisableAllChildren", gm::Component) {
    t.field<&OnDisableDisableAllChildren::Enable>("Enable");
}

void OnDisableDisableAllChildren::onEnable() {
    for (gm::SceneObject* child : object().children()) child->setActive(false);
    gm::setActive(Enable, true);
}
