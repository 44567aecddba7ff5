#pragma once
// A zombie remover: every 2 s of game time, when the object tagged "Enemy" (found before the first
// frame) is nearer than 3 m and in front, the first object named "Ghoul" in the scene at that moment
// is hidden.

#include "host/core/Handle.h"
#include "host/core/Register.h"

class AttackEnemy : public gm::Component {
    GM_COMPONENT(AttackEnemy)
public:
    static constexpr float kCoolDown = 2;  // game seconds between tries
    static constexpr float kReach = 3;     // metres, strictly nearer

    gm::ObjectRef target;        // the first object tagged "Enemy", taken before the first frame
    float attackTime = 0;        // game seconds to the next try
    float coolDown = kCoolDown;  // set before the first frame

protected:
    void onStart() override;
    void onUpdate() override;
};
