/*
 * Sways a gun with the look input and draws the reload hint in the GUI pass. The offset is rebuilt
 * from the axes each frame, not accumulated, so once they read zero the target is defaultPosition
 * again.
 */
#include "weapons/swayc.h"

#include <algorithm>
#include <glm/common.hpp>

#include "host/core/Host.h"
#include "host/input/Input.h"
#include "host/ui/Gui.h"
#include "menus/MyPauseMenu.h"

void swayc::onUpdate() {
    const gm::Input* input = gm::Input::current();
    if (!input) return;
    const float dt = static_cast<float>(host().clock().deltaTime());
    moveOnX = input->getAxis("Mouse X") * dt * moveAmount;
    moveOnY = input->getAxis("Mouse Y") * dt * moveAmount;
    newGunPosition = defaultPosition + glm::vec3(moveOnX, moveOnY, 0);
    if (gm::SceneObject* g = gun.get()) {
        gm::Transform& t = g->transform();
        // With moveSpeed 2, a 0.1 s frame covers 0.2 of the remaining gap; a 0.6 s frame would
        // give 1.2 and is capped at 1.
        t.setLocalPosition(
            glm::mix(t.localPosition(), newGunPosition, std::clamp(moveSpeed * dt, 0.0f, 1.0f)));
    }
}

// In play only: over the pause, options and game-over screens the hint would be about a gun the
// player cannot reload there.
void swayc::onGui() {
    if (MyPauseMenu::inPlay()) gm::Gui::label(10, 10, 150, 30, kReloadHint);
}

GM_REGISTER(swayc, "swayc", gm::Component) {
    t.field<&swayc::moveAmount>("moveAmount");
    t.field<&swayc::moveSpeed>("moveSpeed");
    t.field<&swayc::gun>("gun");
    t.field<&swayc::defaultPosition>("defaultPosition");
    t.field<&swayc::newGunPosition>("newGunPosition");
    t.field<&swayc::moveOnX>("moveOnX");
    t.field<&swayc::moveOnY>("moveOnY");
}
