/*
 * Looks up a movement controller at creation unless one is already set, and resets it on exit;
 * without a controller the transition does nothing.
 */
#include "enemies/ai/ResetMovementOnExit.h"

#include "host/core/SceneObject.h"

GM_REGISTER(ResetMovementOnExit, "ResetMovementOnExit", AITransitionBehavior) {
    t.field<&ResetMovementOnExit::movementController>("movementController");
}

void ResetMovementOnExit::onCreate() {
    if (!movementController) movementController = object().getComponent<gm::ai::MovementController>();
}

void ResetMovementOnExit::TransitionExit() {
    if (gm::ai::MovementController* mc = movementController.get()) mc->reset();
}
