#pragma once
// A piece that reacts when a behaviour on the same object becomes the active one or stops being it
// (Behaviour.h runs every hook of its object, in component order, enabled or not).

#include "host/core/Register.h"

namespace gm::ai {

class TransitionHook : public Component {
    GM_COMPONENT(TransitionHook)
public:
    virtual void transitionEnter() = 0;
    virtual void transitionExit() = 0;
};

}  // namespace gm::ai
