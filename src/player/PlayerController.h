#pragma once
// A gamepad test driver: every frame it writes the d-pad and trigger axes and each pad button
// pressed that frame to the log, moves its rigid body by the movement axes and turns with the right
// stick. It logs three lines every frame, so it belongs in test scenes only, never in BigScene.

#include "host/core/Register.h"

namespace gm {
class RigidBody;
}

class PlayerController : public gm::Component {
    GM_COMPONENT(PlayerController)
public:
    float speed = 18;            // units/s at full stick
    float turnSpeed = 60;        // degrees/s at full right stick
    gm::Ref<gm::RigidBody> rig;  // the body on its own object, taken before the first frame

protected:
    void onStart() override;
    void onUpdate() override;
};
