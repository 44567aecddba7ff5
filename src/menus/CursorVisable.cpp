/*
 * Asks for a visible pointer at start and again on every update, which also releases the lock if
 * other code took it.
 */
#include "menus/CursorVisable.h"

#include "host/input/Input.h"

void CursorVisable::onStart() {
    if (gm::Input* input = gm::Input::current()) input->setCursorVisible(true);
}

void CursorVisable::onUpdate() {
    if (gm::Input* input = gm::Input::current()) {
        input->setCursorVisible(true);
        input->setCursorLock(gm::CursorLock::None);
    }
}

GM_REGISTER(CursorVisable, "CursorVisable", gm::Component) {}
