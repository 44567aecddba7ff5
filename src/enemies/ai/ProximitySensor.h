#pragma once
// Feels the player come near: triggered when a collider tagged targetTag enters the trigger volume
// on its object, and still triggered for 3 s of game time after the last such collider has left, so
// a player who steps out and back within that time is never lost (and raises no second Triggered).
//
// Only colliders tagged targetTag count, on the way out as on the way in: zombies walk through each
// other's volumes all the time, and one of them leaving must not make the zombie forget a player who
// is still standing inside.
//
// Level data: a trigger collider on the same object (a sphere, on the ray-ignoring layer 2).

#include <string>

#include "enemies/ai/Sensor.h"
#include "enemies/ai/TriggerOccupants.h"
#include "enemies/ai/ZombieLife.h"

class ProximitySensor : public Sensor {
    GM_COMPONENT(ProximitySensor)
public:
    static constexpr double kForgetSeconds = 3;  // game seconds after the last target left

    std::string targetTag = "Player";

    // Forgets the target (silently); called kForgetSeconds after it left.
    void ResetTrigger();

protected:
    void onTriggerEnter(gm::Collider& other) override;
    void onTriggerExit(gm::Collider& other) override;

private:
    TriggerOccupants targets_;
    ZombieLife life_;
};
