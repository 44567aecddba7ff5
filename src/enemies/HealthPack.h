#pragma once
// A health pack standing in the level: every half second of game time, 2 health to the player
// standing nearer than 2.5 m in front of it. Armour blocks heals, so it helps only once armour is
// gone (Health.h).

#include "host/core/Handle.h"
#include "host/core/Register.h"

class HealthPack : public gm::Component {
    GM_COMPONENT(HealthPack)
public:
    static constexpr float kCoolDown = 0.5f;  // game seconds between tries
    static constexpr float kReach = 2.5f;     // metres, strictly nearer
    static constexpr int kHeal = 2;

    gm::ObjectRef target;        // the scene object named "Player", taken before the first frame
    float attackTime = 0;        // game seconds to the next try
    float coolDown = kCoolDown;  // set before the first frame

protected:
    void onStart() override;
    void onUpdate() override;
};
