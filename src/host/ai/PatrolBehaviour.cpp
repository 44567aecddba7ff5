/*
 * Remembers one waypoint and checks each frame whether it has been reached. Entering the behaviour
 * clears it, so the next check starts from the nearest child; after that the child order decides.
 */
#include "host/ai/PatrolBehaviour.h"

#include <glm/geometric.hpp>

#include "host/ai/MovementController.h"
#include "host/ai/Targets.h"
#include "host/ai/TransformHelpers.h"
#include "host/core/SceneObject.h"

namespace gm::ai {

GM_REGISTER(PatrolBehaviour, "AI.PatrolBehaviour", Behaviour) {
    t.field<&PatrolBehaviour::arriveDistance>("arriveDistance");
}

void PatrolBehaviour::onTransitionEnter() {
    waypoint_ = {};  // a patrol taken up again starts from where the actor stands now
    if (MovementController* mc = controller()) {
        mc->movementState = MovementState::Walking;
        mc->movementSpeed = walkSpeed;
        mc->push();
    }
    // Picks the first waypoint at once instead of a frame later.
    onUpdate();
}

void PatrolBehaviour::onUpdate() {
    SceneObject* root = Targets::patrolRoot();
    if (!root) return;
    const glm::vec3 here = transform().position();
    SceneObject* current = waypoint_.get();
    // The parent check also guarantees that indexOfChild below finds the waypoint and does not
    // return -1.
    if (!current || current->parent() != root) {  // none yet, or taken out of the network
        goTo(findNearestChild(root, here));
        return;
    }
    const glm::vec3 to = current->transform().position() - here;
    if (glm::length(glm::vec2(to.x, to.z)) > arriveDistance) return;
    const auto next = static_cast<std::size_t>(indexOfChild(root, current)) + 1;  // current is a child
    // With 4 waypoints, index 3 leads to 4 % 4 = 0; a lone waypoint leads back to itself.
    goTo(root->child(next % root->childCount()));
}

void PatrolBehaviour::goTo(SceneObject* waypoint) {
    waypoint_ = waypoint;
    // The handle is null here, so the next update searches again.
    if (!waypoint) return;
    if (MovementController* mc = controller()) mc->setTargetPosition(waypoint->transform().position());
}

}  // namespace gm::ai
