#pragma once
// Lets a menu button show or hide a screen: the buttons of the pause and game-over screens open and
// close their sub-screens and swap toggle buttons through it. The object to switch is the call's
// argument: { "target": ..., "component": "ScreenSwitch", "method": "Show", "argument": { "ref": "sound" } }.

#include "host/core/Register.h"

class ScreenSwitch : public gm::Component {
    GM_COMPONENT(ScreenSwitch)
public:
    void Show(gm::SceneObject* screen);  // nothing when the object is gone
    void Hide(gm::SceneObject* screen);
};
