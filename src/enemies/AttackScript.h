#pragma once
// The ordinary zombie strike: every 1.5 s of game time the zombie tries a blow at the player, which
// lands when the player is nearer than 3 m and in front of it. The first try comes on the zombie's
// first frame; while the game time stands (paused, game over) there are none. While the player is farther
// than 3 m the attack animation is stopped (every frame), and the zombie's voice (the first audio source on
// its object) plays only while the player lives and zombie voices are switched on.
//
// A blow (Attack): RandomValue drawn from 1..3 at every try, landed or not; then, in reach, the
// attack parameter of that number for each kind flag, "attacksound" to the zombie's own object,
// 10 off the player's Health, and the body frozen until the attack stops (ZombieBlow.h).
// A dead zombie never lands one.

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

class AttackScript : public gm::Component {
    GM_COMPONENT(AttackScript)
public:
    static constexpr float kCoolDown = 1.5f;  // game seconds between tries
    static constexpr float kReach = 3;        // metres, strictly nearer

    gm::ObjectRef target;            // the registry's Player, taken before the first frame
    float attackTime = 0;            // game seconds to the next try; 0 before the first frame
    float coolDown = kCoolDown;      // set before the first frame
    gm::Ref<gm::Animator> animator;  // the zombie's own when the level data leaves it empty
    bool isfireghoul = false;        // kind flags: which attack parameters a blow sets
    bool isghoul = false;
    bool isslimeghoul = false;
    std::int32_t RandomValue = 0;  // the last draw, 1..3

    void Attack();
    void StopAttack();

protected:
    void onStart() override;
    void onUpdate() override;

private:
    enemies::ZombieKinds kinds() const { return {isghoul, isfireghoul, isslimeghoul}; }

    enemies::ZombieBlow blow_;
    enemies::PlayerHealth player_;
    gm::Ref<gm::RigidBody> body_;
    gm::Ref<gm::AudioSource> voice_;
};
