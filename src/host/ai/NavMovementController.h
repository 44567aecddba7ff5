#pragma once
// Walks the actor over the navigation mesh through the NavMeshAgent on the same object: the agent
// gets the movement speed, the turning speed (in degrees/s), canMove as its brake and canTurn as its
// own turning, and is sent to the target. It re-plans only when the target moves by more than
// kReplanDistance, so a behaviour may set the same target every frame at no cost.

#include "host/ai/MovementController.h"

namespace gm {
class NavMeshAgent;
}

namespace gm::ai {

class NavMovementController : public MovementController {
    GM_COMPONENT(NavMovementController)
public:
    static constexpr float kReplanDistance = 0.05f;  // metres

    NavMeshAgent* agent() const;
    // Also places the agent at the actor's current position (the mesh point nearest it).
    void reset() override;

protected:
    void drive() override;

private:
    mutable Ref<NavMeshAgent> agent_;  // found once; looked for again only while there is none
    glm::vec3 sent_{0};
    bool sentAny_ = false;
};

}  // namespace gm::ai
