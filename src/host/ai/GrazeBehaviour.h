#pragma once
// Wanders about the spot where it became active (its home): walks to a point in a random direction
// at a random distance from home, waits there a random time, and so on. A leg that has not arrived
// within twice its straight-line walking time plus a second (the point may be off the mesh or behind
// a wall) ends where the actor got to. Distances and pauses are drawn with the host's chance source,
// so a seeded run wanders the same way. The ranges are read when the behaviour becomes active.
// Gait: walking at walkSpeed.

#include "host/ai/Behaviour.h"
#include "host/core/Sequence.h"

namespace gm::ai {

class GrazeBehaviour : public Behaviour {
    GM_COMPONENT(GrazeBehaviour)
public:
    float minDistance = 2.0f;     // metres from home, >= 0
    float maxDistance = 6.0f;     // metres from home, >= minDistance
    float minPause = 1.0f;        // seconds, >= 0
    float maxPause = 4.0f;        // seconds, >= minPause
    float arriveDistance = 0.5f;  // metres on the ground plane, > the agent's stopping distance

    glm::vec3 home() const { return home_; }

protected:
    void onTransitionEnter() override;

private:
    Sequence wander();

    glm::vec3 home_{0};
};

}  // namespace gm::ai
