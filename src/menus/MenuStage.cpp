/*
 * Copies the visibility of Screen to Stage once a frame, and on the change from hidden to shown
 * first places Stage relative to the main camera.
 */
#include "menus/MenuStage.h"

#include "host/core/SceneObject.h"
#include "host/core/Transform.h"
#include "host/render/Camera.h"

void MenuStage::onUpdate() {
    gm::SceneObject* stage = Stage.get();
    if (!stage) return;
    const gm::SceneObject* screen = Screen.get();
    const bool show = screen && screen->activeInHierarchy();
    // Placement happens only on a change, so a shown Stage does not follow the camera.
    if (show == stage->activeSelf()) return;
    if (show) {
        if (const gm::Camera* camera = gm::Camera::main(host())) {
            const gm::Transform& eye = camera->transform();
            stage->transform().setPositionAndRotation(eye.transformPoint(offset), eye.rotation());
        }
    }
    stage->setActive(show);
}

GM_REGISTER(MenuStage, "MenuStage", gm::Component) {
    t.field<&MenuStage::Screen>("Screen");
    t.field<&MenuStage::Stage>("Stage");
    t.field<&MenuStage::offset>("offset");
}
