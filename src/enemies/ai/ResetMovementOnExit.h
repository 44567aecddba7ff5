#pragma once
// When a behaviour of its object stops being active, the movement controller is reset: the zombie
// stands where it is, free to move and turn again, and (on the navigation mesh) its agent is placed
// there afresh. Nothing on enter.

#include "enemies/ai/AITransitionBehavior.h"
#include "host/ai/MovementController.h"

class ResetMovementOnExit : public AITransitionBehavior {
    GM_COMPONENT(ResetMovementOnExit)
public:
    gm::Ref<gm::ai::MovementController> movementController;  // the own object's when not set

    void TransitionEnter() override {}
    void TransitionExit() override;

protected:
    void onCreate() override;
};
