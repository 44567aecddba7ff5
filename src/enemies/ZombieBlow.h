#pragma once
// A zombie's blow at the player, as AttackScript and NewAttackScript land and stop it: the attack
// animation of the zombie's kind, the attack sound, 10 off the player through AddjustCurrentHealth
// (so armour takes it first), and the body held still while it strikes.
//
// Each kind flag selects three bool parameters of the zombie's animator, one per attack animation:
//   isghoul       "attack"  "attacka"  "attackb"
//   isfireghoul   "attack1" "attack1a" "attack1b"
//   isslimeghoul  "attack2" "attack2a" "attack2b"
// A blow sets the parameter numbered by the attacker's last draw (1..3) of every kind flag set;
// stopping clears all three of every kind flag set.
//
// The body is frozen on every axis while it strikes; stopping gives it back the constraints it had
// before the first blow (a template's own rotation freeze stays), rather than none.

#include <cstdint>

namespace gm {
class Animator;
class Component;
class RigidBody;
}  // namespace gm

class Health;

namespace enemies {

struct ZombieKinds {
    bool isghoul = false;
    bool isfireghoul = false;
    bool isslimeghoul = false;
};

class ZombieBlow {
public:
    static constexpr std::int32_t kDamage = -10;  // health points, through AddjustCurrentHealth

    // After the attacker's reach test: parameters, then "attacksound" to the zombie's own object (the
    // attacker's), then the blow on `player`, then the freeze. Missing parts are skipped.
    // randomValue 1..3.
    void land(gm::Component& attacker, ZombieKinds kinds, std::int32_t randomValue, gm::Animator* animator,
              gm::RigidBody* body, Health* player);
    // Cheap to call every frame: parameters already false stay so, and the body is touched only
    // when a blow froze it.
    void stop(ZombieKinds kinds, gm::Animator* animator, gm::RigidBody* body);

private:
    std::int32_t constraintsBefore_ = 0;  // RigidBodyConstraint bits before the first blow
    bool frozen_ = false;
};

}  // namespace enemies
