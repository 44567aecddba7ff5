#pragma once
// Reports a zombie under the pointer: every frame a ray from the main camera through the pointer
// position; when the first thing it strikes is tagged "Ghoul", the log line "Hit!!". It does not move
// the aim. Without a main camera or input it does nothing.

#include "host/core/Handle.h"
#include "host/core/Register.h"

class AutoAim : public gm::Component {
    GM_COMPONENT(AutoAim)
public:
    static constexpr const char* kHitLine = "Hit!!";

    gm::ObjectRef hit;  // what the last ray struck; empty when it struck nothing

protected:
    void onUpdate() override;
};
