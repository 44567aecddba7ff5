#pragma once
// The chase: while it is the zombie's active behaviour (the behaviour manager makes it so while a
// sensor reports the player), the zombie walks over the navigation mesh to the player, stops within
// desiredAttackDistance, and faces the player every frame.
//
// Becoming active (after the transition steps of gm::ai::Behaviour, which hand runSpeed and
// turningSpeed to the navigation movement controller): the gait becomes walking and CheckPosition
// runs at once and every kCheckSeconds after, until the behaviour stops being active.
//
// startmoving gates the chase: the damage receiver clears it for the second a hit staggers the
// zombie and sets it again after; it is set once before the first frame. A dead zombie's chase stops
// on its own (ZombieLife.h): no more targets, no more turning to the player.

#include "enemies/ai/ZombieLife.h"
#include "host/ai/Behaviour.h"

class BattleBehavior : public gm::ai::Behaviour {
    GM_COMPONENT(BattleBehavior)
public:
    static constexpr double kCheckSeconds = 0.15;  // game seconds between two looks at the player

    float desiredAttackDistance = 4;  // metres: the zombie closes in until it is this near
    bool startmoving = false;         // chasing is allowed

    void EnableBattleBehavior() { startmoving = true; }
    // The player farther than desiredAttackDistance (strictly) and chasing allowed: walk to where the
    // player stands now; otherwise stand where the zombie is.
    void CheckPosition();

protected:
    void onStart() override;
    void onUpdate() override;
    void onTransitionEnter() override;

private:
    ZombieLife life_;
};
