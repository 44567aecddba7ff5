#include "host/ai/PursuitBehaviour.h"

#include <algorithm>

#include "host/ai/MovementController.h"
#include "host/ai/Targets.h"
#include "host/core/SceneObject.h"

namespace gm::ai {

GM_REGISTER(PursuitBehaviour, "AI.PursuitBehaviour", Behaviour) {
    t.field<&PursuitBehaviour::retargetInterval>("retargetInterval");
    t.method<&PursuitBehaviour::retarget>("retarget");
}

namespace {
// Keeps a zero or negative interval from the level data from re-planning every frame.
constexpr double kMinRetargetInterval = 0.05;
}  // namespace

void PursuitBehaviour::onTransitionEnter() {
    if (MovementController* mc = controller()) mc->movementState = MovementState::Running;
    retarget();
    // Ends with the transition exit, which cancels the behaviour's delayed calls.
    const double period = std::max<double>(retargetInterval, kMinRetargetInterval);
    invokeRepeating("retarget", period, period);
}

void PursuitBehaviour::retarget() {
    SceneObject* player = Targets::player();
    MovementController* mc = controller();
    if (player && mc) mc->setTargetPosition(player->transform().position());
}

}  // namespace gm::ai
