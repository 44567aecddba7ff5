#pragma once
// What the chase benchmarks (NavBench.cpp, HordeBench.cpp) share: the target circling the level's
// centre, the level's layout (a 100 x 100 m floor and a 5 x 5 grid of 4 x 2 x 4 m blocks, 20 m apart),
// where the horde starts, and the DetourCrowd driven directly that is their floor.

#include <DetourCrowd.h>
#include <DetourNavMeshQuery.h>

#include <cmath>
#include <glm/vec3.hpp>
#include <vector>

#include "host/nav/NavMesh.h"
#include "host/nav/NavMeshAgent.h"

namespace gm::bench::chase {

constexpr double kFrameSeconds = 0.02;
constexpr int kWarmUpFrames = 200;  // untimed, so that the horde is under way when timing starts
constexpr int kBlocks = 25;
constexpr glm::vec3 kBlockSize{4, 2, 4};        // metres
constexpr float kSearchExtents[3] = {2, 4, 2};  // metres: half the box a point on the mesh is looked for in

// Where the horde is sent `seconds` into the chase: round the centre at 25 m, 2.5 m/s.
inline glm::vec3 targetAt(double seconds) {
    const double angle = seconds * 0.1;
    return {static_cast<float>(25 * std::cos(angle)), 0, static_cast<float>(25 * std::sin(angle))};
}

// The centre of block i (0 to 24), standing on the floor.
inline glm::vec3 blockCentre(int i) {
    const float column = static_cast<float>(i % 5), row = static_cast<float>(i / 5);
    return {-40.0f + 20.0f * column, kBlockSize.y / 2, -40.0f + 20.0f * row};
}

// Spawn points spread over the level, 2.5 m apart, row by row from one corner, clear of the blocks.
inline std::vector<glm::vec3> spawnPoints(int count) {
    std::vector<glm::vec3> out;
    for (int k = 0; static_cast<int>(out.size()) < count; ++k) {
        const float x = -47.5f + 2.5f * static_cast<float>(k % 38);
        const float z = -47.5f + 2.5f * static_cast<float>(k / 38);
        const float fx = std::fmod(x + 42.0f + 100.0f, 20.0f), fz = std::fmod(z + 42.0f + 100.0f, 20.0f);
        if (fx < 5 && fz < 5) continue;  // inside or against a block
        out.push_back({x, 0, z});
    }
    return out;
}

// A DetourCrowd on `nav`'s built mesh with one agent of `params` at each spawn point, steered as
// NavMesh steers its own (avoidance sampling, update flags, query ranges, separation). The caller
// frees it with dtFreeCrowd.
inline dtCrowd* directCrowd(const NavMesh& nav, const std::vector<glm::vec3>& spawns,
                            dtCrowdAgentParams params) {
    dtCrowd* crowd = dtAllocCrowd();
    crowd->init(static_cast<int>(spawns.size()), nav.builtSettings().agentRadius, nav.detourMesh());
    NavMesh::configureAvoidance(*crowd);
    NavMesh::configureSteering(params);
    const dtQueryFilter filter;
    for (glm::vec3 at : spawns) {
        dtPolyRef poly = 0;
        float onMesh[3];
        crowd->getNavMeshQuery()->findNearestPoly(&at.x, kSearchExtents, &filter, &poly, onMesh);
        crowd->addAgent(onMesh, &params);
    }
    return crowd;
}

// The same with NavMeshAgent's defaults but `radius` (metres).
inline dtCrowd* directCrowd(const NavMesh& nav, const std::vector<glm::vec3>& spawns, float radius) {
    const NavMeshAgent defaults;
    dtCrowdAgentParams params{};
    params.radius = radius;
    params.height = defaults.height;
    params.maxAcceleration = defaults.acceleration;
    params.maxSpeed = defaults.speed;
    return directCrowd(nav, spawns, params);
}

// The host's path request budget, kept directly: `perFrame` agents sent to the mesh point nearest
// `target`, taking turns from agent `next` on (which moves on past them).
inline void requestMoves(dtCrowd& crowd, glm::vec3 target, int perFrame, int& next) {
    const dtQueryFilter filter;
    dtPolyRef poly = 0;
    float onMesh[3];
    crowd.getNavMeshQuery()->findNearestPoly(&target.x, kSearchExtents, &filter, &poly, onMesh);
    for (int i = 0; i < perFrame; ++i, next = (next + 1) % crowd.getAgentCount())
        crowd.requestMoveTarget(next, poly, onMesh);
}

}  // namespace gm::bench::chase
