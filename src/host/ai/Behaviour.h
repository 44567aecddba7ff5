#pragma once
// Base of the actor's behaviours. The behaviour manager makes one behaviour the active one by enabling
// it and disabling the other; a behaviour's enable and disable are its transitions:
//
//  transition enter (on enable):
//    1. the movement controller: the one on the same object when none is set; a navigation controller
//       gets runSpeed as its movement speed and turningSpeed as its turning speed;
//    2. transitionEnter() of each TransitionHook on the same object, in component order;
//    3. onTransitionEnter() of the derived behaviour.
//  transition exit (on disable, also when the object is deactivated or destroyed):
//    1. onTransitionExit() of the derived behaviour;
//    2. the behaviour's delayed and repeating calls are cancelled and its sequences stopped, so what the
//       derived behaviour started in either step ends here too;
//    3. transitionExit() of each TransitionHook on the same object, in component order.

#include "host/ai/MovementController.h"
#include "host/core/Register.h"

namespace gm::ai {

class Behaviour : public Component {
    GM_COMPONENT(Behaviour)
public:
    float runSpeed = 5.0f;                       // metres/s, >= 0
    float walkSpeed = 3.0f;                      // metres/s, >= 0
    float turningSpeed = 5.0f;                   // radians/s, >= 0
    Ref<MovementController> movementController;  // found on the same object when empty

    MovementController* controller() const { return movementController.get(); }

protected:
    void onEnable() final;
    void onDisable() final;

    virtual void onTransitionEnter() {}
    virtual void onTransitionExit() {}
};

}  // namespace gm::ai
