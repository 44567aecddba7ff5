/*
 * Aims straight at the target's current position each frame, with no easing.
 */
#include "ambience/SmoothFollow.h"

GM_REGISTER(SmoothFollow, "SmoothFollow", gm::Component) {
    t.field<&SmoothFollow::target>("target");
}

void SmoothFollow::onUpdate() {
    if (const gm::SceneObject* t = target.get()) transform().lookAt(t->transform().position());
}
