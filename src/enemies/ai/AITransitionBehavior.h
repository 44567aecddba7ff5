#pragma once
// A piece that reacts when a behaviour on the same object becomes the zombie's active behaviour
// (TransitionEnter) or stops being it (TransitionExit). The host's behaviours run every such piece of
// their object, in component order, enabled or not (gm::ai::Behaviour).

#include "host/ai/TransitionHook.h"

class AITransitionBehavior : public gm::ai::TransitionHook {
    GM_COMPONENT(AITransitionBehavior)
public:
    virtual void TransitionEnter() = 0;
    virtual void TransitionExit() = 0;

    void transitionEnter() final { TransitionEnter(); }
    void transitionExit() final { TransitionExit(); }
};
