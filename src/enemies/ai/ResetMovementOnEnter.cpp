/*
 * Looks up a movement controller at creation unless one is already set, and resets it on entry;
 * without a controller the transition does nothing.
 */
#include "enemies/ai/ResetMovementOnEnter.h"

#include "host/core/SceneObject.h"

GM_REGISTER(ResetMovementOnEnter, "ResetMovementOnEnter", AITransitionBehavior) {
    t.field<&ResetMovementOnEnter::movementController>("movementController");
}

void ResetMovementOnEnter::onCreate() {
    if (!movementController) movementController = object().getComponent<gm::ai::MovementController>();
}

void ResetMovementOnEnter::TransitionEnter() {
    if (gm::ai::MovementController* mc = movementController.get()) mc->reset();
}
