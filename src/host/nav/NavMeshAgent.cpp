/*
 * Holds one agent's destination and its slots in the mesh's registry and the Detour crowd, and
 * answers path questions from the crowd's own record. Commands go through NavMesh::current(),
 * which queues, drops or places the agent, and they reach the mesh only while registryIndex_ is
 * not negative. The queries fetch the crowd's record anew on each call, so no path state is cached
 * here. An agent can hold a destination without having a path.
 */
#include "host/nav/NavMeshAgent.h"

#include <DetourCrowd.h>

#include <glm/geometric.hpp>

#include "host/core/SceneObject.h"
#include "host/nav/NavMesh.h"

namespace gm {

GM_REGISTER(NavMeshAgent, "NavMeshAgent", Component) {
    t.field<&NavMeshAgent::speed>("speed");
    t.field<&NavMeshAgent::angularSpeed>("angularSpeed");
    t.field<&NavMeshAgent::acceleration>("acceleration");
    t.field<&NavMeshAgent::stoppingDistance>("stoppingDistance");
    t.field<&NavMeshAgent::radius>("radius");
    t.field<&NavMeshAgent::height>("height");
    t.field<&NavMeshAgent::isStopped>("isStopped");
    t.field<&NavMeshAgent::updateRotation>("updateRotation");
    t.method<&NavMeshAgent::setDestination>("setDestination");
    t.method<&NavMeshAgent::warp>("warp");
    t.method<&NavMeshAgent::resetPath>("resetPath");
}

namespace {
// The crowd's record of an agent that is placed; nullptr otherwise.
const dtCrowdAgent* crowdAgent(int index) {
    NavMesh* mesh = NavMesh::current();
    return index >= 0 && mesh && mesh->crowd() ? mesh->crowd()->getAgent(index) : nullptr;
}
}  // namespace

// A current mesh that belongs to another host is passed over, so the agent joins only the mesh of
// its own host.
void NavMeshAgent::onEnable() {
    if (NavMesh* mesh = NavMesh::current(); mesh && &mesh->host() == &host()) mesh->addAgent(*this);
}

void NavMeshAgent::onDisable() {
    if (NavMesh* mesh = NavMesh::current(); mesh && registryIndex_ >= 0) mesh->removeAgent(*this);
}

bool NavMeshAgent::setDestination(glm::vec3 worldPosition) {
    NavMesh* mesh = NavMesh::current();
    if (!mesh || registryIndex_ < 0) return false;
    // Stored before the crowd slot is checked: a registered agent that is off the mesh keeps the
    // goal and gets true, though nothing is queued here.
    destination_ = worldPosition;
    hasDestination_ = true;
    // Asking again while the last request waits only moves its goal: it keeps its place in line.
    if (isOnNavMesh()) mesh->queueRequest(*this);
    return true;
}

bool NavMeshAgent::warp(glm::vec3 worldPosition) {
    NavMesh* mesh = NavMesh::current();
    if (!mesh || registryIndex_ < 0) return false;
    transform().setPosition(worldPosition);
    mesh->placeInCrowd(*this);
    return isOnNavMesh();
}

void NavMeshAgent::resetPath() {
    // Cleared ahead of the early return, so the destination is forgotten even when there is no
    // mesh.
    hasDestination_ = false;
    NavMesh* mesh = NavMesh::current();
    if (!mesh || registryIndex_ < 0) return;
    mesh->dropRequest(*this);
    if (isOnNavMesh()) mesh->crowd()->resetMoveTarget(crowdIndex_);
}

bool NavMeshAgent::pathPending() const {
    if (!hasDestination_) return false;
    // A queued request has not reached the crowd yet, so the crowd's target state cannot speak for
    // it.
    if (queued_) return true;
    const dtCrowdAgent* ag = crowdAgent(crowdIndex_);
    return ag && (ag->targetState == DT_CROWDAGENT_TARGET_REQUESTING ||
                  ag->targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE ||
                  ag->targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH);
}

bool NavMeshAgent::hasPath() const {
    const dtCrowdAgent* ag = crowdAgent(crowdIndex_);
    return hasDestination_ && ag && ag->targetState == DT_CROWDAGENT_TARGET_VALID;
}

bool NavMeshAgent::pathPartial() const {
    // May be null; the return tests hasPath() first, which is false in that case, before ag is
    // dereferenced.
    const dtCrowdAgent* ag = crowdAgent(crowdIndex_);
    // The corridor ends short of the goal's polygon. (The crowd narrows its own target to the end of a
    // partial path, so it cannot tell.)
    return hasPath() && ag->corridor.getLastPoly() != goalPoly_;
}

float NavMeshAgent::remainingDistance() const {
    if (!hasPath()) return 0;
    const dtCrowdAgent* ag = crowdAgent(crowdIndex_);
    glm::vec3 at{ag->npos[0], ag->npos[1], ag->npos[2]};
    float total = 0;
    // Sums the legs from corner to corner. On a straight line from 0 with corners at 3 and 7, this
    // gives 3 + 4 = 7; if 7 is not the path's end and the corridor's target is at 12, the step
    // below adds 5.
    for (int i = 0; i < ag->ncorners; ++i) {
        const glm::vec3 corner{ag->cornerVerts[i * 3], ag->cornerVerts[i * 3 + 1],
                               ag->cornerVerts[i * 3 + 2]};
        total += glm::distance(at, corner);
        at = corner;
    }
    // With no corners this is false, and the result is the straight distance from the agent to the
    // corridor's target.
    const bool endInSight = ag->ncorners > 0 && (ag->cornerFlags[ag->ncorners - 1] & DT_STRAIGHTPATH_END);
    if (!endInSight) {
        const float* end = ag->corridor.getTarget();
        total += glm::distance(at, glm::vec3(end[0], end[1], end[2]));
    }
    return total;
}

glm::vec3 NavMeshAgent::velocity() const {
    const dtCrowdAgent* ag = crowdAgent(crowdIndex_);
    return ag ? glm::vec3(ag->vel[0], ag->vel[1], ag->vel[2]) : glm::vec3(0);
}

}  // namespace gm
