/*
 * Stores the target and settings, and sends both the frame update and explicit pushes through the
 * derived drive().
 */
#include "host/ai/MovementController.h"

namespace gm::ai {

GM_REGISTER(MovementController, "AI.MovementController", Component) {
    t.field<&MovementController::movementState>("movementState");
    t.field<&MovementController::movementSpeed>("movementSpeed");
    t.field<&MovementController::turningSpeed>("turningSpeed");
    t.field<&MovementController::canMove>("canMove");
    t.field<&MovementController::canTurn>("canTurn");
    t.method<&MovementController::reset>("reset");
}

void MovementController::setTargetPosition(glm::vec3 worldPosition) {
    target_ = worldPosition;
    hasTarget_ = true;
    push();
}

void MovementController::reset() {
    // Aims at the current spot instead of clearing the target, so the mover receives a new
    // destination that replaces the old one.
    target_ = transform().position();
    hasTarget_ = true;
    canMove = true;
    canTurn = true;
    push();
}

void MovementController::push() {
    // Callers can push at any time, so a disabled controller is held back here.
    if (isActiveAndEnabled()) drive();
}

void MovementController::onUpdate() {
    drive();
}

}  // namespace gm::ai
