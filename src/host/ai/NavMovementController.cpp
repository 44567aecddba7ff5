#include "host/ai/NavMovementController.h"

#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

#include "host/nav/NavMeshAgent.h"

namespace gm::ai {

GM_REGISTER(NavMovementController, "AI.NavMovementController", MovementController) {}

NavMeshAgent* NavMovementController::agent() const {
    if (!agent_) agent_ = object().getComponent<NavMeshAgent>();
    return agent_.get();
}

void NavMovementController::reset() {
    if (NavMeshAgent* a = agent()) {
        a->warp(transform().position());
        sentAny_ = false;  // the warp re-planned to the old destination: send the new target again
    }
    MovementController::reset();
}

void NavMovementController::drive() {
    NavMeshAgent* a = agent();
    if (!a) return;
    a->speed = movementSpeed;
    a->angularSpeed = glm::degrees(turningSpeed);
    a->isStopped = !canMove;
    a->updateRotation = canTurn;
    if (!hasTarget()) return;
    const glm::vec3 target = targetPosition();
    const bool moved = !sentAny_ || glm::distance(target, sent_) > kReplanDistance;
    if (!moved && a->hasDestination()) return;
    // Refused while the agent is disabled or there is no mesh yet: tried again next frame.
    if (a->setDestination(target)) {
        sent_ = target;
        sentAny_ = true;
    }
}

}  // namespace gm::ai
