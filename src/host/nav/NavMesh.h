#pragma once
// The navigation mesh of the loaded level and the crowd of agents that walk it (Recast builds the mesh,
// Detour answers queries, DetourCrowd steers the agents).
//
// Geometry: every enabled NavMeshSource on an active object (a box or a plane); the static colliders
// of the objects marked with NavMeshStatic (NavMeshStatic.h), as the triangles physics collides with;
// and the triangles handed in through addTriangles (geometry that no scene object holds). The marked
// colliders are read at each build rather than handed in once: triangles handed in stay until
// cleared, so an unloaded scene or a collider switched off would leave their obstacles behind. Build
// parameters come from an active NavMeshSettings in the scene when there is one, else from
// setBuildSettings.
//
// When it is built: lazily, at the first lateFrame after the geometry or the settings changed (a source,
// a NavMeshStatic or a settings component enabled or disabled, addTriangles, clearAddedTriangles,
// markDirty), which is the frame a scene finishes loading; or at once when the game calls build().
// Geometry that moves after the build does not change the mesh until markDirty. A rebuild keeps every
// agent: each is placed again at its object's position and re-plans to its destination.
//
// Every lateFrame (after late hooks): the pending destination requests are turned into path requests,
// at most pathRequestsPerFrame of them (oldest first), so a horde that re-targets the player every frame
// spreads its re-planning over frames instead of paying for all of it in one: with the default 32 and
// 1,000 agents re-targeting every frame, each re-plans about every 31 frames (0.6 s at 50 frames/s), and
// walks its last path meanwhile. An agent that asks again while waiting keeps its place in line. Then
// the crowd moves by the frame's game time (nothing moves at time scale 0) and each agent's object follows.
//
// Walkable patches that leave fewer than 8 × 8 cells once shrunk by the agent radius (about 2.4 m square
// at the default cell size) are dropped as specks: a stair landing or a crate top that small is no place
// to send an agent.
//
// One NavMesh at a time; make it after the host and destroy it before the host.

#include <cstddef>
#include <glm/vec3.hpp>
#include <optional>
#include <vector>

#include "host/core/Host.h"

class dtNavMesh;
class dtNavMeshQuery;
class dtCrowd;
struct dtCrowdAgentParams;

namespace gm {

class NavMeshAgent;

struct NavMeshBuildSettings {
    float agentRadius = 0.5f;       // metres, > 0: the mesh keeps this far from walls
    float agentHeight = 2.0f;       // metres, > 0: headroom an agent needs
    float maxClimb = 0.4f;          // metres, >= 0: highest step an agent walks up
    float maxSlope = 45.0f;         // degrees, 0..90: steepest walkable slope
    float cellSize = 0.3f;          // metres, > 0: horizontal voxel size (smaller is finer and slower)
    float cellHeight = 0.2f;        // metres, > 0: vertical voxel size
    int pathRequestsPerFrame = 32;  // >= 1: destination requests turned into paths per frame
};

// Path between two points on the mesh: corner points from start to end, on the mesh surface.
struct NavPath {
    enum class Status { Invalid, Partial, Complete };
    Status status =
        Status::Invalid;  // Partial: the goal is not reachable; ends at the nearest reachable point
    std::vector<glm::vec3> corners;
};

struct NavMeshHit {
    bool hit = false;       // raycast: an edge of the mesh blocks the line
    glm::vec3 position{0};  // where the line stops (the end when nothing blocks it)
    glm::vec3 normal{0};    // of the blocking edge, horizontal; zero when nothing blocks
    float distance = 0;     // metres from the start to position
};

class NavMesh final : public HostSystem {
public:
    explicit NavMesh(Host& host);
    ~NavMesh() override;
    NavMesh(const NavMesh&) = delete;
    NavMesh& operator=(const NavMesh&) = delete;

    // The live navigation mesh, for components (agents and sources reach it here). nullptr while there
    // is none, e.g. in host tests that do not make one.
    static NavMesh* current() { return current_; }

    Host& host() const { return host_; }

    // Used when the scene has no NavMeshSettings. Marks the mesh for a rebuild.
    void setBuildSettings(const NavMeshBuildSettings& settings);
    // What the last build used.
    const NavMeshBuildSettings& builtSettings() const { return built_; }

    // Extra static geometry in world space: triangles as index triples into worldVertices. Walkable false
    // makes them obstacles only (nothing on top of them is walkable). Kept until clearAddedTriangles.
    void addTriangles(const std::vector<glm::vec3>& worldVertices, const std::vector<int>& indices,
                      bool walkable);
    void clearAddedTriangles();

    // The next lateFrame rebuilds.
    void markDirty() { dirty_ = true; }
    bool dirty() const { return dirty_; }
    // Builds now from what is gathered. False (one error line) when there is no geometry or Recast
    // refuses it; the old mesh goes either way, and agents stand still until a build succeeds.
    bool build();
    bool isBuilt() const { return navMesh_ != nullptr; }
    int polygonCount() const;

    // Queries, on the last built mesh (empty or not-found results without one).
    // The nearest point on the mesh within maxDistance metres of `position`.
    std::optional<glm::vec3> nearestPoint(glm::vec3 position, float maxDistance = 2.0f) const;
    // From the mesh point nearest `from` to the one nearest `to` (searched as wide as for destinations).
    NavPath findPath(glm::vec3 from, glm::vec3 to) const;
    // Walks the mesh surface from the point nearest `from` towards `to`; hit when an edge blocks it.
    NavMeshHit raycast(glm::vec3 from, glm::vec3 to) const;

    int agentCount() const { return static_cast<int>(agents_.size()); }
    // Destination requests not yet turned into paths.
    int pendingRequestCount() const { return static_cast<int>(requestCount_); }
    // The Detour objects, for benchmarks and tools; null until built.
    dtNavMesh* detourMesh() const { return navMesh_; }
    dtCrowd* crowd() const { return crowd_; }
    // How the crowd steers, so that a benchmark's crowd driven directly steers as this one does: the
    // avoidance's velocity sampling, and an agent's update flags, separation and query ranges (for
    // the params' radius).
    static void configureAvoidance(dtCrowd& crowd);
    static void configureSteering(dtCrowdAgentParams& params);

    void lateFrame() override;

private:
    friend class NavMeshAgent;

    struct Triangles {
        std::vector<float> vertices;  // x, y, z
        std::vector<int> indices;
        bool walkable;
    };

    // Agents register while enabled on an active object.
    void addAgent(NavMeshAgent& agent);
    void removeAgent(NavMeshAgent& agent);
    void placeInCrowd(NavMeshAgent& agent);
    void requestPath(NavMeshAgent& agent);
    void queueRequest(NavMeshAgent& agent);
    void dropRequest(NavMeshAgent& agent);
    void makeCrowd(int capacity);
    void freeMesh();
    void steer(NavMeshAgent& agent);
    void follow(NavMeshAgent& agent, float dt);
    NavMeshBuildSettings chooseSettings() const;

    static NavMesh* current_;

    Host& host_;
    NavMeshBuildSettings settings_;
    NavMeshBuildSettings built_;
    std::vector<Triangles> added_;
    bool dirty_ = true;

    dtNavMesh* navMesh_ = nullptr;
    dtNavMeshQuery* query_ = nullptr;
    dtCrowd* crowd_ = nullptr;
    int crowdCapacity_ = 0;

    std::vector<NavMeshAgent*> agents_;
    // Destination requests, oldest first: a ring over a buffer as long as agents_ (an agent waits in it
    // at most once), so queueing never allocates during a frame.
    std::vector<NavMeshAgent*> requests_;
    std::size_t requestHead_ = 0;
    std::size_t requestCount_ = 0;
};

}  // namespace gm
