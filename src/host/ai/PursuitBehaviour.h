#pragma once
// Runs after the player (Targets::player()): at once when it becomes active, then every
// retargetInterval seconds of game time it sends the movement controller to where the player stands
// now. Without a player it keeps its last target. Gait: running at runSpeed.

#include "host/ai/Behaviour.h"

namespace gm::ai {

class PursuitBehaviour : public Behaviour {
    GM_COMPONENT(PursuitBehaviour)
public:
    float retargetInterval = 0.5f;  // seconds, > 0; read when the behaviour becomes active

    void retarget();

protected:
    void onTransitionEnter() override;
};

}  // namespace gm::ai
