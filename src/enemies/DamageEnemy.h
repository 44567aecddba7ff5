#pragma once
// A zombie remover: every 2 s of game time, when the object named "Ghoul" (found before the first
// frame) is nearer than 2.5 m and in front, DestroyEnemy is hidden.

#include "host/core/Handle.h"
#include "host/core/Register.h"

class DamageEnemy : public gm::Component {
    GM_COMPONENT(DamageEnemy)
public:
    static constexpr float kCoolDown = 2;  // game seconds between tries
    static constexpr float kReach = 2.5f;  // metres, strictly nearer

    gm::ObjectRef target;        // the first object named "Ghoul", taken before the first frame
    gm::ObjectRef DestroyEnemy;  // level data: what is hidden
    float attackTime = 0;        // game seconds to the next try
    float coolDown = kCoolDown;  // set before the first frame

protected:
    void onStart() override;
    void onUpdate() override;
};
