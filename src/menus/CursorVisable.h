#pragma once
// On menu screens: keeps the pointer visible and free while the screen is up, whatever the
// first-person controls did to it.

#include "host/core/Register.h"

class CursorVisable : public gm::Component {
    GM_COMPONENT(CursorVisable)
protected:
    void onStart() override;
    void onUpdate() override;
};
