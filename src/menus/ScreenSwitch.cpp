/*
 * Switches the active state of the scene object a button passes in; a null argument is ignored.
 */
#include "menus/ScreenSwitch.h"

void ScreenSwitch::Show(gm::SceneObject* screen) {
    if (screen) screen->setActive(true);
}

void ScreenSwitch::Hide(gm::SceneObject* screen) {
    if (screen) screen->setActive(false);
}

GM_REGISTER(ScreenSwitch, "ScreenSwitch", gm::Component) {
    t.method<&ScreenSwitch::Show>("Show");
    t.method<&ScreenSwitch::Hide>("Hide");
}
