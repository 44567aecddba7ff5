/*
 * Turns enabling and disabling into ordered transitions around the derived behaviour's own hooks,
 * with the movement controller prepared before any of them runs.
 */
#include "host/ai/Behaviour.h"

#include "host/ai/NavMovementController.h"
#include "host/ai/TransitionHook.h"

namespace gm::ai {

GM_REGISTER(Behaviour, "AI.Behaviour", Component) {
    t.field<&Behaviour::runSpeed>("runSpeed");
    t.field<&Behaviour::walkSpeed>("walkSpeed");
    t.field<&Behaviour::turningSpeed>("turningSpeed");
    t.field<&Behaviour::movementController>("movementController");
}

void Behaviour::onEnable() {
    if (!movementController) movementController = object().getComponent<MovementController>();
    if (auto* nav = dynamic_cast<NavMovementController*>(movementController.get())) {
        // These are defaults for the transition: a derived enter step runs later and may overwrite
        // them, as the walking behaviours do with walkSpeed. Other controller types keep their own
        // speeds.
        nav->movementSpeed = runSpeed;
        nav->turningSpeed = turningSpeed;
        nav->push();
    }
    for (TransitionHook* hook : object().getComponents<TransitionHook>()) hook->transitionEnter();
    onTransitionEnter();
}

void Behaviour::onDisable() {
    onTransitionExit();
    cancelInvoke();
    stopAllSequences();
    for (TransitionHook* hook : object().getComponents<TransitionHook>()) hook->transitionExit();
}

}  // namespace gm::ai
