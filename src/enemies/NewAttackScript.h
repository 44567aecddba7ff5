#pragma once
// A zombie strike by trigger volume: while the player's collider (tag "Player") stays in the
// zombie's trigger volume, the zombie winds up for coolDown seconds of game time and then lands a
// blow if it faces the player, even if the player stepped out meanwhile. One wind-up at a time.
// The zombie's voice (the first audio source on its object) plays while the player lives (the
// zombie-voice switch is not asked), and an idle zombie (no wind-up, player outside) writes
// "Not in range" and stops its attack, every frame.
//
// The blow is AttackScript's (ZombieBlow.h) with the facing half of the reach test only: the volume
// stands for the distance. A dead zombie never lands one; switched off (as death does), it drops a
// wind-up in progress and ignores its volume.

#include <cstdint>

#include "enemies/AttackRules.h"
#include "enemies/ZombieBlow.h"
#include "host/core/Handle.h"
#include "host/core/Register.h"

namespace gm {
class Animator;
class AudioSource;
class RigidBody;
}  // namespace gm

class NewAttackScript : public gm::Component {
    GM_COMPONENT(NewAttackScript)
public:
    // The level data sets the wind-up per template; without it, as long as AttackScript's cool-down.
    static constexpr float kDefaultCoolDown = 1.5f;

    gm::ObjectRef target;               // the scene object named "Player", taken before the first frame
    float coolDown = kDefaultCoolDown;  // game seconds of wind-up, from the level data (>= 0; less is 0)
    gm::Ref<gm::Animator> animator;     // the zombie's own when the level data leaves it empty
    bool isfireghoul = false;
    bool isghoul = false;
    bool isslimeghoul = false;
    std::int32_t RandomValue = 0;  // the last draw, 1..3
    bool inrange = false;          // the player is inside the volume
    bool isattacking = false;      // a wind-up is running

    void Attack();
    void StopAttack();

protected:
    void onStart() override;
    void onUpdate() override;
    void onDisable() override;
    void onTriggerStay(gm::Collider& other) override;
    void onTriggerExit(gm::Collider& other) override;

private:
    enemies::ZombieKinds kinds() const { return {isghoul, isfireghoul, isslimeghoul}; }
    gm::Sequence WindUpAndStrike();

    enemies::ZombieBlow blow_;
    enemies::PlayerHealth player_;
    gm::Ref<gm::RigidBody> body_;
    gm::Ref<gm::AudioSource> voice_;
};
