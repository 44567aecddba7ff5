#pragma once
// The AI zombie's blow. While the target (the player) is inside the trigger volume on its object, it
// tries a blow on the cool-down timer: at once, then every coolDown seconds of game time, whether or
// not it lands (the timer stands still at time scale 0). A blow lands when Player::Instance() is at
// most minAttackDistance away and a ray from here along the forward direction, twice that long,
// meets any collider of the allowedTargets layers: the target's Health takes AddjustCurrentHealth(-10),
// the animator's bool "attack" goes true and the line "<target name> attacked" is written. While the
// target is out of the volume "attack" stays false.
//
// Distance and ray are measured from this component's own object, so the level puts it (with its
// trigger volume) on a child of the zombie at chest height, facing the zombie's way; on the zombie's
// own object the ray would run along the ground under the player's capsule.
//
// The blow holds the zombie's body still, as the other zombie blows do; when the attack stops (the
// target leaves, the component is disabled) the body gets back the constraints it had before.
//
// A dead zombie never strikes (ZombieLife.h): the controller of a body lowers "attack" and switches
// itself off, whatever else its death switches off.

#include <cstdint>
#include <string>

#include "enemies/ai/StrikeFreeze.h"
#include "enemies/ai/TriggerOccupants.h"
#include "enemies/ai/ZombieLife.h"
#include "host/core/Register.h"

namespace gm {
class Animator;
class RigidBody;
}  // namespace gm
class Health;

class AttackController : public gm::Component {
    GM_COMPONENT(AttackController)
public:
    static constexpr std::int32_t kBlow = -10;  // health points per landed blow
    static constexpr float kCoolDown = 2;       // game seconds between two tries

    gm::ObjectRef target;             // the object named "Player", found before the first frame
    float attackTime = 0;             // game seconds until the next try, 0..coolDown
    float coolDown = kCoolDown;       // set to kCoolDown before the first frame
    bool playerInRange = false;       // a collider of the target is inside the trigger volume
    gm::Ref<gm::Animator> animator;   // the zombie's, found before the first frame
    float minAttackDistance = 2;      // metres: reach; the ray is twice as long
    std::int32_t allowedTargets = 1;  // layer mask the ray can hit (the player's layer)

protected:
    void onStart() override;
    void onUpdate() override;
    void onDisable() override;
    void onTriggerEnter(gm::Collider& other) override;
    void onTriggerExit(gm::Collider& other) override;

private:
    void tryAttack();
    void showAttack(bool on);
    void stopAttack();
    // The target's Health, found again only when the target changes.
    Health* targetHealth();

    TriggerOccupants inside_;
    ZombieLife life_;
    StrikeFreeze freeze_;
    gm::Ref<gm::RigidBody> body_;
    gm::ObjectRef healthOf_;  // the target that health_ was found for
    gm::Ref<Health> health_;
    std::string attackedLine_;  // "<target name> attacked", built when the target changes
    int shown_ = -1;            // the "attack" value last set: -1 none yet, 0 false, 1 true
};
