#pragma once
// When a behaviour of its object becomes active, the movement controller is reset: the zombie stands
// where it is, free to move and turn again, and (on the navigation mesh) its agent is placed there
// afresh. Nothing on exit.

#include "enemies/ai/AITransitionBehavior.h"
#include "host/ai/MovementController.h"

class ResetMovementOnEnter : public AITransitionBehavior {
    GM_COMPONENT(ResetMovementOnEnter)
public:
    gm::Ref<gm::ai::MovementController> movementController;  // the own object's when not set

    void TransitionEnter() override;
    void TransitionExit() override {}

protected:
    void onCreate() override;
};
