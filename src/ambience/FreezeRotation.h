#pragma once
// Pins its object where it lies: once before its first frame, its rigid body goes kinematic with
// every rotation frozen and no gravity, and its capsule collider is switched off (a body or prop
// that should neither fall, turn nor block). Either part may be missing; the other is still done.

#include "host/core/Register.h"

class FreezeRotation : public gm::Component {
    GM_COMPONENT(FreezeRotation)

protected:
    void onStart() override;
};
