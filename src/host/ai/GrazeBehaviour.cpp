/*
 * Runs one endless sequence per activation: draw a goal around home, send the controller there,
 * wait for arrival or a deadline, pause, repeat. Goals are measured from home, not from the last
 * stop, so the actor does not drift away, though one leg can span twice maxDistance.
 */
#include "host/ai/GrazeBehaviour.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

#include "host/ai/MovementController.h"
#include "host/ai/RandomRange.h"
#include "host/core/Host.h"

namespace gm::ai {

GM_REGISTER(GrazeBehaviour, "AI.GrazeBehaviour", Behaviour) {
    t.field<&GrazeBehaviour::minDistance>("minDistance");
    t.field<&GrazeBehaviour::maxDistance>("maxDistance");
    t.field<&GrazeBehaviour::minPause>("minPause");
    t.field<&GrazeBehaviour::maxPause>("maxPause");
    t.field<&GrazeBehaviour::arriveDistance>("arriveDistance");
}

void GrazeBehaviour::onTransitionEnter() {
    home_ = transform().position();
    MovementController* mc = controller();
    if (!mc) return;
    mc->movementState = MovementState::Walking;
    // Replaces the running speed that the base class has just handed to a navigation controller.
    mc->movementSpeed = walkSpeed;
    mc->push();
    // Stopped by the transition exit with the behaviour's other sequences.
    startSequence(wander());
}

Sequence GrazeBehaviour::wander() {
    Chance& chance = host().chance();
    const RandomRange heading{0.0f, 360.0f};
    const RandomRange distance{minDistance, maxDistance};
    const RandomRange pause{minPause, maxPause};
    while (true) {
        // Fetched again for each leg, since the controller may vanish during the waits.
        MovementController* mc = controller();
        if (!mc) co_return;  // the controller went away
        const float angle = glm::radians(heading.nextValue(chance));
        // Heading 0 points along +Z and 90 along +X, so 4 m at 90 degrees gives home + (4, 0, 0).
        const glm::vec3 goal =
            home_ + distance.nextValue(chance) * glm::vec3(std::sin(angle), 0, std::cos(angle));
        mc->setTargetPosition(goal);

        const glm::vec3 start = transform().position();
        // A 6 m leg at 3 m/s gets 2 * 6 / 3 + 1 = 5 seconds. The 0.1 floor prevents a division by
        // zero at speed 0.
        const double legSeconds = 2.0 * glm::distance(start, goal) / std::max(mc->movementSpeed, 0.1f) + 1.0;
        const double giveUpAt = host().clock().time() + legSeconds;
        auto arrived = [this, goal, giveUpAt] {
            const glm::vec3 to = goal - transform().position();
            return glm::length(glm::vec2(to.x, to.z)) <= arriveDistance || host().clock().time() >= giveUpAt;
        };
        co_await until(arrived);
        co_await wait(pause.nextValue(chance));
    }
}

}  // namespace gm::ai
