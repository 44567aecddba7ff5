#pragma once
// Animates something as the player comes near: its own animator's bool "attack" is true while a
// collider tagged "Player" is in the object's trigger volume and false once one leaves (the level's
// rules pick the states, e.g. "attack -> Rattle", "!attack -> Still"). Each change, and each step a
// player stays inside, writes the log line "attack01".
//
// The player carries two colliders (its capsule and the wider volume that feels zombies); the
// capsule leaving before the wider one sets "attack" false for a step before the other's stay sets
// it again, so states are best made to restart without a jump.

#include <string_view>

#include "host/core/Handle.h"
#include "host/core/Register.h"

namespace gm {
class Animator;
}

class AnimationOnCollide : public gm::Component {
    GM_COMPONENT(AnimationOnCollide)
public:
    static constexpr std::string_view kParameter = "attack";
    static constexpr std::string_view kLogLine = "attack01";

    gm::Ref<gm::Animator> animator;  // own animator, taken before the first frame

protected:
    void onStart() override;
    void onTriggerEnter(gm::Collider& other) override;
    void onTriggerStay(gm::Collider& other) override;
    void onTriggerExit(gm::Collider& other) override;

private:
    void react(const gm::Collider& other, bool inside);
};
