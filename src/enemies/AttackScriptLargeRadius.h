#pragma once
// A long-armed strike: every 2 s of game time, 10 off the player's Health when the player is nearer
// than 4.5 m and in front. No animation, sound or freeze; a dead zombie never strikes.

#include "host/core/Handle.h"
#include "host/core/Register.h"

class AttackScriptLargeRadius : public gm::Component {
    GM_COMPONENT(AttackScriptLargeRadius)
public:
    static constexpr float kCoolDown = 2;  // game seconds between tries
    static constexpr float kReach = 4.5f;  // metres, strictly nearer
    static constexpr int kDamage = -10;

    gm::ObjectRef target;        // the scene object named "PlayerController", taken before the first frame
    float attackTime = 0;        // game seconds to the next try
    float coolDown = kCoolDown;  // set before the first frame

protected:
    void onStart() override;
    void onUpdate() override;
};
