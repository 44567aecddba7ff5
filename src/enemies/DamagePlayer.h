#pragma once
// A fire hazard: whatever collider enters its trigger volume, the player loses 30 (through
// AddjustCurrentHealth, so armour takes it first) and "ouchfire" is written. There is no tag test:
// the level's collision layers decide what can enter, so a zombie or a shot walking into the fire
// hurts the player too. Switched off (as a zombie's death does to one it carries), it hurts no one.

#include "host/core/Handle.h"
#include "host/core/Register.h"

class DamagePlayer : public gm::Component {
    GM_COMPONENT(DamagePlayer)
public:
    static constexpr int kDamage = -30;

    gm::ObjectRef target;  // the scene object named "PlayerController", taken before the first frame

protected:
    void onStart() override;
    void onTriggerEnter(gm::Collider& other) override;
};
