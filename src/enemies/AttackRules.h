#pragma once
// The rules the zombie attacks, the health pack and the zombie-removing helpers share: the cool-down
// timer, the reach test, what counts as a dead body, and the player's Health found from a target.

#include <cstdint>
#include <glm/vec3.hpp>

#include "host/core/Handle.h"

namespace gm {
class Clock;
class SceneObject;
class Transform;
}  // namespace gm

class Health;

namespace enemies {

// The cool-down timer, once a frame. attackTime counts down by the frame's game-time step and stops
// at 0; at 0 an attempt is due (true) and attackTime starts again from coolDown (seconds, >= 0; less
// counts as 0). So the first attempt comes on the first frame, then one every coolDown seconds,
// whether or not it lands. While the time scale is 0 (paused, game over) the timer stands still and
// nothing is due, also on a first frame.
bool coolDownDue(float& attackTime, float coolDown, const gm::Clock& clock);

// The target is in the front half-space of `self`: the direction to it, against self's forward, has a
// dot product strictly above 0. A target at self's own position is not in front.
bool inFront(const gm::Transform& self, glm::vec3 target);
// Strictly nearer than `reach` metres and in front.
bool inReach(const gm::Transform& self, glm::vec3 target, float reach);

// A zombie that has died: tagged "Dead Ghoul", or its damage receiver's health at 0. A body strikes
// no one, whatever still calls its attack.
bool isDeadBody(const gm::SceneObject& zombie);

// The player's Health on a target object or above it (the "PlayerController" camera object is a
// child of the player), kept between frames because every zombie reads it every frame. Looked up
// again when the target changes or the Health goes.
class PlayerHealth {
public:
    Health* of(const gm::ObjectRef& target);

private:
    gm::ObjectRef target_;
    gm::Ref<Health> health_;
};

}  // namespace enemies
