#pragma once
// A path-following agent on the navigation mesh (NavMesh.h). While enabled on an active object it is
// one member of the crowd: it plans a path to its destination, steers around walls and the other agents,
// and moves its object every lateFrame, turning it towards where it walks. The agent owns its object's
// position: to move it somewhere else, warp.
//
// Enabling places it at the mesh point nearest its object (within 25 m sideways, 50 m up or down;
// farther away it stands still and isOnNavMesh reads false). Disabling takes it out of the crowd and
// forgets its destination.

#include <cstdint>
#include <glm/vec3.hpp>

#include "host/core/Register.h"

namespace gm {

class NavMeshAgent : public Component {
    GM_COMPONENT(NavMeshAgent)
public:
    float speed = 3.5f;             // metres/s, >= 0: top walking speed
    float angularSpeed = 120.0f;    // degrees/s, >= 0: how fast the object turns towards where it walks
    float acceleration = 8.0f;      // metres/s², >= 0: change of velocity, also the braking before the goal
    float stoppingDistance = 0.0f;  // metres, >= 0: stops this near the destination
    float radius = 0.5f;            // metres, > 0: kept clear of walls and other agents
    float height = 2.0f;            // metres, > 0
    bool isStopped = false;         // brakes and stands while true, keeping the path
    bool updateRotation = true;     // false leaves turning to the game

    // Plans a path to the mesh point nearest `worldPosition`; a goal it cannot reach leads as near as
    // the mesh allows, and one farther than the placement search from any mesh makes it stand. The
    // path is planned within a few frames (NavMesh's per-frame budget). False when the agent is
    // disabled or there is no NavMesh.
    bool setDestination(glm::vec3 worldPosition);
    // Moves the object to `worldPosition` at once (the mesh point nearest it) and re-plans to the
    // destination from there, if there is one. False when the agent is disabled or no mesh is near.
    bool warp(glm::vec3 worldPosition);
    // Forgets the destination; the agent brakes and stands.
    void resetPath();

    bool isOnNavMesh() const { return crowdIndex_ >= 0; }
    bool hasDestination() const { return hasDestination_; }
    glm::vec3 destination() const { return destination_; }
    // A destination is waiting for its path.
    bool pathPending() const;
    // The agent follows a planned path (complete or partial).
    bool hasPath() const;
    // The path does not reach the destination (unreachable); it ends at the nearest reachable point.
    bool pathPartial() const;
    // Metres along the path still to go; 0 without a path. Exact when the agent sees the path's end
    // within its next four corners, else a lower estimate (straight line from the fourth corner on).
    float remainingDistance() const;
    glm::vec3 velocity() const;  // metres/s, world space

protected:
    void onEnable() override;
    void onDisable() override;

private:
    friend class NavMesh;

    int crowdIndex_ = -1;     // slot in the crowd, -1 when not placed
    int registryIndex_ = -1;  // slot in NavMesh::agents_
    bool queued_ = false;     // in NavMesh::requests_
    bool hasDestination_ = false;
    bool warnedOffMesh_ = false;
    glm::vec3 destination_{0};
    std::uint64_t goalPoly_ = 0;  // the mesh polygon of the destination, as last requested
};

}  // namespace gm
