/*
 * Turns level geometry into a single-tile Detour navigation mesh through the Recast voxel
 * pipeline, then steers a crowd of agents over it and answers point, path and line queries.
 * Changes only set a dirty flag; the next lateFrame rebuilds, serves a limited number of path
 * requests, passes each agent's settings to the crowd, advances it and copies the results back to
 * the scene objects. An agent is known by two indices, its slot in agents_ and its slot in the
 * crowd, and -1 means absent. The crowd index dies with the crowd, so whatever frees or replaces
 * the crowd resets it first, while the agent list and the request ring survive a rebuild.
 */
#include "host/nav/NavMesh.h"

#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <DetourNavMeshQuery.h>
#include <Recast.h>

#include <algorithm>
#include <cassert>
#include <cfloat>
#include <cmath>
#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <string>

#include "host/nav/NavMeshAgent.h"
#include "host/nav/NavMeshSettings.h"
#include "host/nav/NavMeshSource.h"
#include "host/nav/NavMeshStatic.h"
#include "host/physics/CharacterController.h"
#include "host/physics/Collider.h"

namespace gm {

// Set by the constructor and cleared by the destructor; it does not own the mesh.
NavMesh* NavMesh::current_ = nullptr;

namespace {

// The polygon flag that build() gives to walkable polygons and that the query filter looks for.
constexpr unsigned short kWalkableFlag = 1;
// Bounds the stack arrays of the queries, for polygons and corners alike. A longer path is cut off
// here, and findPath then reports it as Partial.
constexpr int kMaxPathPolys = 256;
constexpr int kMinCrowdCapacity = 64;
// Size of the node pool that query_ searches with; a search that runs out of nodes ends with the
// best partial path so far.
constexpr int kQueryNodes = 2048;
// Largest voxel grid side; a finer grid for a level this size belongs in tiles.
constexpr int kMaxGridCells = 4096;
// Points are looked up in a small box first (the usual case: on or just above the mesh), then in a wide
// one, so a goal far off the mesh still leads to its nearest point.
constexpr float kNearHalfExtents[3] = {2, 4, 2};
// Half sizes, so this box reaches 25 m to each side. A goal 10 m beyond the mesh edge is missed by
// the near box, which reaches 2 m, and found by this one.
constexpr float kWideHalfExtents[3] = {25, 50, 25};

const dtQueryFilter& walkFilter() {
    static const dtQueryFilter filter;  // every polygon carries kWalkableFlag, which it includes
    return filter;
}

// Returns false with poly 0 and point untouched when there is no query or neither box holds a
// polygon. Detour can report success for an empty box, which is why the reference is tested as
// well as the status.
bool nearestPoly(const dtNavMeshQuery* query, glm::vec3 position, dtPolyRef& poly, glm::vec3& point) {
    poly = 0;
    if (!query) return false;
    for (const float* extents : {kNearHalfExtents, kWideHalfExtents}) {
        float found[3];
        if (dtStatusSucceed(query->findNearestPoly(&position.x, extents, &walkFilter(), &poly, found)) &&
            poly) {
            point = {found[0], found[1], found[2]};
            return true;
        }
    }
    return false;
}

// Recast objects must go back through Recast's own free functions. One overload for each type lets
// the same deleter serve them all, so the early returns in build() release whatever was made so
// far.
struct RecastFree {
    void operator()(rcHeightfield* p) const { rcFreeHeightField(p); }
    void operator()(rcCompactHeightfield* p) const { rcFreeCompactHeightfield(p); }
    void operator()(rcContourSet* p) const { rcFreeContourSet(p); }
    void operator()(rcPolyMesh* p) const { rcFreePolyMesh(p); }
    void operator()(rcPolyMeshDetail* p) const { rcFreePolyMeshDetail(p); }
};
template <class T>
using RecastPtr = std::unique_ptr<T, RecastFree>;

// A bad value in the level's settings falls back to the default, with one error line naming it.
float checked(Log& log, const char* name, float value, float lo, float hi, float fallback) {
    // NaN and infinities fail here too, so they can't reach the cell arithmetic in build(). Both
    // ends of the range are allowed.
    if (std::isfinite(value) && value >= lo && value <= hi) return value;
    log.error("NavMeshSettings: " + std::string(name) + " " + std::to_string(value) + " is outside " +
              std::to_string(lo) + ".." + std::to_string(hi) + "; using " + std::to_string(fallback));
    return fallback;
}

// The NavMeshStatic that decides for an active object: the nearest enabled one on it or an ancestor;
// none when that one is an ancestor's that leaves out its children.
const NavMeshStatic* markOf(const SceneObject& object) {
    // The walk stops at the first enabled mark even when the answer is null: an ancestor's mark
    // that leaves out its children hides any mark further up.
    for (const SceneObject* at = &object; at; at = at->parent())
        for (const NavMeshStatic* mark : at->getComponents<NavMeshStatic>())
            if (mark->enabled()) return at == &object || mark->includeChildren ? mark : nullptr;
    return nullptr;
}

// Solid level geometry that stays where it is: what a mesh built once per level may hold.
bool isStaticGeometry(const Collider& c) {
    // Triggers block nothing, and bodies and character controllers move, so baking them in would
    // leave obstacles where they once stood.
    return c.enabled() && !c.isTrigger && !c.attachedRigidBody() &&
           !dynamic_cast<const CharacterController*>(&c);
}

}  // namespace

// The agents found here are merely registered, since there is no crowd yet. dirty_ starts out
// true, so the first lateFrame builds the mesh and places them.
NavMesh::NavMesh(Host& host) : host_(host) {
    assert(!current_ && "one navigation mesh at a time: destroy the old one before making another");
    current_ = this;
    host_.addSystem(this);
    // Agents enabled before the mesh existed join now.
    host_.walkSceneOrder([&](SceneObject& o) {
        if (o.activeInHierarchy())
            for (NavMeshAgent* a : o.getComponents<NavMeshAgent>())
                if (a->enabled()) addAgent(*a);
        return false;
    });
}

NavMesh::~NavMesh() {
    // Agents may outlive the mesh, so each is put back to its unregistered state; a stale index
    // would make addAgent of a later mesh take it for one already registered.
    for (NavMeshAgent* a : agents_) {
        a->crowdIndex_ = -1;
        a->registryIndex_ = -1;
        a->queued_ = false;
    }
    freeMesh();
    host_.removeSystem(this);
    if (current_ == this) current_ = nullptr;
}

void NavMesh::setBuildSettings(const NavMeshBuildSettings& settings) {
    // Stored unchecked; chooseSettings checks the values at the next build. They have no effect
    // while an enabled NavMeshSettings is found in the scene.
    settings_ = settings;
    dirty_ = true;
}

void NavMesh::addTriangles(const std::vector<glm::vec3>& worldVertices, const std::vector<int>& indices,
                           bool walkable) {
    const int count = static_cast<int>(worldVertices.size());
    // Indices are checked up front because build() later uses them unchecked. A refused list
    // changes nothing and does not mark the mesh dirty.
    if (indices.size() % 3 != 0 ||
        std::any_of(indices.begin(), indices.end(), [&](int i) { return i < 0 || i >= count; })) {
        assert(!"addTriangles: indices must come in triples, each naming one of worldVertices");
        host_.log().error("NavMesh: refused triangles whose indices do not fit their vertices");
        return;
    }
    Triangles t{{}, indices, walkable};
    t.vertices.reserve(worldVertices.size() * 3);
    // Recast reads vertices as a flat float array, three per vertex.
    for (const glm::vec3& v : worldVertices) t.vertices.insert(t.vertices.end(), {v.x, v.y, v.z});
    added_.push_back(std::move(t));
    dirty_ = true;
}

void NavMesh::clearAddedTriangles() {
    added_.clear();
    dirty_ = true;
}

int NavMesh::polygonCount() const {
    if (!navMesh_) return 0;
    // The const pointer selects the public overload of getTile; the non-const one is private to
    // dtNavMesh. The whole level is one tile, so tile 0 holds every polygon.
    const dtNavMesh* mesh = navMesh_;
    const dtMeshTile* tile = mesh->getTile(0);
    return tile && tile->header ? tile->header->polyCount : 0;
}

NavMeshBuildSettings NavMesh::chooseSettings() const {
    NavMeshBuildSettings s = settings_;
    // The level's component replaces the settings as a whole; nothing is merged field by field
    // with those from setBuildSettings.
    if (auto* level = host_.findObjectOfType<NavMeshSettings>(); level && level->enabled())
        s = level->toBuildSettings();
    const NavMeshBuildSettings d;
    Log& log = host_.log();
    s.agentRadius = checked(log, "agentRadius", s.agentRadius, 0.01f, 10, d.agentRadius);
    s.agentHeight = checked(log, "agentHeight", s.agentHeight, 0.1f, 20, d.agentHeight);
    s.maxClimb = checked(log, "maxClimb", s.maxClimb, 0, 10, d.maxClimb);
    s.maxSlope = checked(log, "maxSlope", s.maxSlope, 0, 90, d.maxSlope);
    s.cellSize = checked(log, "cellSize", s.cellSize, 0.01f, 10, d.cellSize);
    s.cellHeight = checked(log, "cellHeight", s.cellHeight, 0.01f, 10, d.cellHeight);
    if (s.pathRequestsPerFrame < 1) {
        log.error("NavMeshSettings: pathRequestsPerFrame " + std::to_string(s.pathRequestsPerFrame) +
                  " is below 1; using " + std::to_string(d.pathRequestsPerFrame));
        s.pathRequestsPerFrame = d.pathRequestsPerFrame;
    }
    return s;
}

// Also used to clean up after a half-finished build, as Detour's free functions accept null. The
// crowd and the query both point into the mesh, so they go before it. Queued requests stay and are
// served once a new crowd exists.
void NavMesh::freeMesh() {
    for (NavMeshAgent* a : agents_) a->crowdIndex_ = -1;
    dtFreeCrowd(crowd_);
    dtFreeNavMeshQuery(query_);
    dtFreeNavMesh(navMesh_);
    crowd_ = nullptr;
    query_ = nullptr;
    navMesh_ = nullptr;
    crowdCapacity_ = 0;
}

bool NavMesh::build() {
    // Cleared before the work, so a failed build is not repeated every frame; it waits for the
    // next change that marks the mesh dirty.
    dirty_ = false;
    freeMesh();
    // Kept in a member because makeCrowd and lateFrame still need the radius and the request
    // budget after the build. It is replaced even when the build then fails.
    built_ = chooseSettings();
    const NavMeshBuildSettings& s = built_;

    // Gather: sources on active objects, then the added triangles.
    std::vector<float> verts;
    std::vector<int> tris;
    std::vector<unsigned char> areas;
    auto append = [&](const float* v, int vertexCount, const int* idx, int triCount, bool walkable) {
        // Each piece numbers its vertices from zero, so its indices are shifted by the vertices
        // already gathered. After a box of 8 vertices, index 2 of the next piece becomes 10.
        const int base = static_cast<int>(verts.size() / 3);
        verts.insert(verts.end(), v, v + vertexCount * 3);
        for (int i = 0; i < triCount * 3; ++i) tris.push_back(base + idx[i]);
        const std::size_t first = areas.size();
        areas.resize(first + triCount, RC_NULL_AREA);
        // Obstacles stay RC_NULL_AREA: they block the voxels they fill, and nothing on them is walkable.
        if (walkable)
            rcMarkWalkableTriangles(nullptr, s.maxSlope, v, vertexCount, idx, triCount, areas.data() + first);
    };
    std::vector<glm::vec3> shapeVerts;
    std::vector<int> shapeIdx;
    host_.walkSceneOrder([&](SceneObject& o) {
        if (!o.activeInHierarchy()) return false;
        for (NavMeshSource* src : o.getComponents<NavMeshSource>()) {
            if (!src->enabled()) continue;
            shapeVerts.clear();
            shapeIdx.clear();
            src->appendTriangles(shapeVerts, shapeIdx);
            append(&shapeVerts[0].x, static_cast<int>(shapeVerts.size()), shapeIdx.data(),
                   static_cast<int>(shapeIdx.size() / 3), src->walkable);
        }
        const std::vector<Collider*> colliders = o.getComponents<Collider>();
        // markOf climbs the ancestors, so it is skipped for objects that have no collider.
        const NavMeshStatic* mark = colliders.empty() ? nullptr : markOf(o);
        for (const Collider* c : colliders) {
            if (!mark || !isStaticGeometry(*c)) continue;
            shapeVerts.clear();
            shapeIdx.clear();
            c->appendWorldTriangles(shapeVerts, shapeIdx);
            if (shapeIdx.empty()) continue;
            append(&shapeVerts[0].x, static_cast<int>(shapeVerts.size()), shapeIdx.data(),
                   static_cast<int>(shapeIdx.size() / 3), mark->walkable);
        }
        return false;
    });
    for (const Triangles& t : added_)
        append(t.vertices.data(), static_cast<int>(t.vertices.size() / 3), t.indices.data(),
               static_cast<int>(t.indices.size() / 3), t.walkable);

    auto fail = [&](const std::string& why) {
        host_.log().error("NavMesh: no navigation mesh: " + why);
        return false;
    };
    // Obstacles alone give no mesh. If there are obstacles or waiting agents, the missing walkable
    // surface is reported; with neither, the build ends quietly.
    if (std::none_of(areas.begin(), areas.end(), [](unsigned char a) { return a != RC_NULL_AREA; })) {
        // A level with no navigation at all (no geometry, no agents) needs no mesh and no error line.
        if (tris.empty() && agents_.empty()) return false;
        return fail("no walkable geometry (NavMeshSource or addTriangles)");
    }

    const int vertexCount = static_cast<int>(verts.size() / 3);
    const int triCount = static_cast<int>(tris.size() / 3);
    rcConfig cfg{};
    cfg.cs = s.cellSize;
    cfg.ch = s.cellHeight;
    cfg.walkableSlopeAngle = s.maxSlope;
    // Metres become whole cells, rounded to the strict side: height and radius up, climb down.
    // With the defaults the height is 2.0 / 0.2 = 10 cells, the climb 0.4 / 0.2 = 2, and the
    // radius 0.5 / 0.3 = 1.67, which becomes 2 cells or 0.6 m.
    cfg.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / cfg.ch));
    cfg.walkableClimb = static_cast<int>(std::floor(s.maxClimb / cfg.ch));
    cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / cfg.cs));
    cfg.maxEdgeLen = static_cast<int>(12.0f / cfg.cs);
    cfg.maxSimplificationError = 1.3f;
    cfg.minRegionArea = 8 * 8;      // voxels: specks smaller than this go
    cfg.mergeRegionArea = 20 * 20;  // voxels: regions smaller than this merge with a neighbour
    cfg.maxVertsPerPoly = DT_VERTS_PER_POLYGON;
    cfg.detailSampleDist = 6.0f * cfg.cs;
    cfg.detailSampleMaxError = 1.0f * cfg.ch;
    rcCalcBounds(verts.data(), vertexCount, cfg.bmin, cfg.bmax);
    cfg.bmax[1] += s.agentHeight;  // headroom above the highest walkable surface
    rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);
    // At the default cell size of 0.3 m the limit of 4096 cells is a side of about 1,229 m. The
    // test comes before the height field is allocated, whose size grows with width times height.
    if (cfg.width > kMaxGridCells || cfg.height > kMaxGridCells)
        return fail("the level spans " + std::to_string(cfg.width) + " x " + std::to_string(cfg.height) +
                    " cells; raise cellSize");

    // Recast's own logging and timers are off; failures are reported through fail() instead.
    rcContext ctx(false);
    RecastPtr<rcHeightfield> solid(rcAllocHeightfield());
    if (!solid ||
        !rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch))
        return fail("out of memory for the height field");
    if (!rcRasterizeTriangles(&ctx, verts.data(), vertexCount, tris.data(), areas.data(), triCount, *solid,
                              cfg.walkableClimb))
        return fail("could not rasterise the geometry");
    // The order matters. This first filter makes low obstacles walkable so that agents can step
    // onto them, and would undo part of the ledge filter if it ran later. The next two then remove
    // spans beside a drop higher than the climb and spans without headroom.
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid);

    RecastPtr<rcCompactHeightfield> chf(rcAllocCompactHeightfield());
    if (!chf || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *chf))
        return fail("could not build the compact height field");
    // The compact field holds what the later steps need, so the voxels are freed now to lower the
    // peak memory.
    solid.reset();
    // Shrinking the area by the agent's radius lets the queries treat an agent as a point. It must
    // happen before the regions are formed, since they are cut from what is left.
    if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf))
        return fail("could not erode the walkable area");
    // rcBuildRegions grows its regions from this distance field, so it has to exist first.
    if (!rcBuildDistanceField(&ctx, *chf)) return fail("could not build the distance field");
    if (!rcBuildRegions(&ctx, *chf, 0, cfg.minRegionArea, cfg.mergeRegionArea))
        return fail("could not build regions");

    RecastPtr<rcContourSet> contours(rcAllocContourSet());
    if (!contours || !rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *contours))
        return fail("could not trace contours");
    RecastPtr<rcPolyMesh> poly(rcAllocPolyMesh());
    if (!poly || !rcBuildPolyMesh(&ctx, *contours, cfg.maxVertsPerPoly, *poly))
        return fail("could not build polygons");
    RecastPtr<rcPolyMeshDetail> detail(rcAllocPolyMeshDetail());
    if (!detail ||
        !rcBuildPolyMeshDetail(&ctx, *poly, *chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *detail))
        return fail("could not build the detail mesh");
    if (poly->npolys == 0) return fail("nothing is walkable for an agent of this radius and height");
    // Recast leaves the polygon flags at zero, and the filter rejects a polygon with no flag it
    // includes. Without this loop every query would find nothing.
    for (int i = 0; i < poly->npolys; ++i)
        poly->flags[i] = poly->areas[i] == RC_WALKABLE_AREA ? kWalkableFlag : 0;

    dtNavMeshCreateParams params{};
    params.verts = poly->verts;
    params.vertCount = poly->nverts;
    params.polys = poly->polys;
    params.polyAreas = poly->areas;
    params.polyFlags = poly->flags;
    params.polyCount = poly->npolys;
    params.nvp = poly->nvp;
    params.detailMeshes = detail->meshes;
    params.detailVerts = detail->verts;
    params.detailVertsCount = detail->nverts;
    params.detailTris = detail->tris;
    params.detailTriCount = detail->ntris;
    params.walkableHeight = s.agentHeight;
    params.walkableRadius = s.agentRadius;
    params.walkableClimb = s.maxClimb;
    rcVcopy(params.bmin, poly->bmin);
    rcVcopy(params.bmax, poly->bmax);
    params.cs = cfg.cs;
    params.ch = cfg.ch;
    params.buildBvTree = true;
    unsigned char* data = nullptr;
    int dataSize = 0;
    if (!dtCreateNavMeshData(&params, &data, &dataSize))
        return fail("too many vertices for one mesh; raise cellSize");

    navMesh_ = dtAllocNavMesh();
    if (!navMesh_ || dtStatusFailed(navMesh_->init(data, dataSize, DT_TILE_FREE_DATA))) {
        dtFree(data);  // the mesh owns the data only once init succeeded
        freeMesh();
        return fail("Detour refused the mesh data");
    }
    query_ = dtAllocNavMeshQuery();
    if (!query_ || dtStatusFailed(query_->init(navMesh_, kQueryNodes))) {
        freeMesh();
        return fail("out of memory for queries");
    }
    // Places every registered agent again and queues those that have a destination. If the crowd
    // can't be made, build() returns false, but the mesh and the query stay and still answer.
    makeCrowd(kMinCrowdCapacity);
    return crowd_ != nullptr;
}

// Replaces the crowd, so all crowd indices become invalid and every agent is placed anew. Without
// a mesh this leaves no crowd.
void NavMesh::makeCrowd(int capacity) {
    for (NavMeshAgent* a : agents_) a->crowdIndex_ = -1;
    dtFreeCrowd(crowd_);
    crowd_ = nullptr;
    crowdCapacity_ = 0;
    if (!navMesh_) return;
    // Room for every registered agent is guaranteed, so the placements below can't find the crowd
    // full and start another round of growing.
    capacity = std::max({capacity, kMinCrowdCapacity, static_cast<int>(agents_.size())});
    crowd_ = dtAllocCrowd();
    if (!crowd_ || !crowd_->init(capacity, built_.agentRadius, navMesh_)) {
        dtFreeCrowd(crowd_);
        crowd_ = nullptr;
        host_.log().error("NavMesh: out of memory for " + std::to_string(capacity) + " agents");
        return;
    }
    crowdCapacity_ = capacity;
    configureAvoidance(*crowd_);
    for (NavMeshAgent* a : agents_) placeInCrowd(*a);
}

void NavMesh::configureAvoidance(dtCrowd& crowd) {
    // Velocity sampling of the avoidance: 5 directions, 2 rings, 2 refinements. Finer sampling costs
    // markedly more per agent for steering a shambling horde hardly needs. Measured on the horde
    // benchmark (bench/README.md): one refinement less took a fifth off the crowd update, but an
    // agent sent beyond a wall then came to rest 0.8 m short of the nearest point it could reach.
    dtObstacleAvoidanceParams avoid = *crowd.getObstacleAvoidanceParams(0);
    // Fields not set here keep Detour's defaults, because the profile was copied first. Profile 0
    // is the one agents use, as placeInCrowd leaves the avoidance type in its params at zero.
    avoid.velBias = 0.5f;
    avoid.adaptiveDivs = 5;
    avoid.adaptiveRings = 2;
    avoid.adaptiveDepth = 2;
    crowd.setObstacleAvoidanceParams(0, &avoid);
}

// Both ranges derive from params.radius, so the caller must set it first. A radius of 0.4 gives a
// neighbour range of 2.4 m and a path optimisation range of 12 m.
void NavMesh::configureSteering(dtCrowdAgentParams& params) {
    params.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO |
                         DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION;
    params.separationWeight = 2;
    // Neighbours are looked for within 6 radii (2.4 m for a zombie): in a horde the six nearest
    // (all DetourCrowd steers by) stand well inside that, and a zombie at 1.5 m/s has more than a
    // second to make way for one coming into it. At 12 radii the crowd update took 1.7 times as long
    // for 1,000 zombies, and no zombie stood closer to another at 6.
    params.collisionQueryRange = params.radius * 6;
    params.pathOptimizationRange = params.radius * 30;
}

void NavMesh::addAgent(NavMeshAgent& agent) {
    // Adding an agent twice does no harm, and the same holds for removing one that is not
    // registered.
    if (agent.registryIndex_ >= 0) return;
    agent.registryIndex_ = static_cast<int>(agents_.size());
    agents_.push_back(&agent);
    if (requests_.size() < agents_.size()) {  // unroll the ring into a longer buffer
        // The buffer takes the capacity of agents_, not its size, so it grows about as rarely as
        // that vector does. With 4 slots, head 3 and 2 requests, the entries in slots 3 and 0 move
        // to slots 0 and 1, oldest first.
        std::vector<NavMeshAgent*> longer(agents_.capacity());
        for (std::size_t i = 0; i < requestCount_; ++i)
            longer[i] = requests_[(requestHead_ + i) % requests_.size()];
        requests_ = std::move(longer);
        requestHead_ = 0;
    }
    if (crowd_) placeInCrowd(agent);
}

void NavMesh::removeAgent(NavMeshAgent& agent) {
    if (agent.registryIndex_ < 0) return;
    if (agent.crowdIndex_ >= 0 && crowd_) crowd_->removeAgent(agent.crowdIndex_);
    agent.crowdIndex_ = -1;
    // Must happen before the agent goes away, or the ring would keep a pointer that lateFrame
    // later follows.
    dropRequest(agent);
    agent.hasDestination_ = false;
    // The last agent fills the gap, so removal is quick but the order of agents_ changes. When the
    // agent is itself the last one, these lines write it onto itself, which is why its own index
    // is set to -1 at the very end.
    NavMeshAgent* last = agents_.back();
    agents_[agent.registryIndex_] = last;
    last->registryIndex_ = agent.registryIndex_;
    agents_.pop_back();
    agent.registryIndex_ = -1;
}

void NavMesh::placeInCrowd(NavMeshAgent& agent) {
    if (!crowd_) return;
    if (agent.crowdIndex_ >= 0) {
        crowd_->removeAgent(agent.crowdIndex_);
        agent.crowdIndex_ = -1;
    }
    dtPolyRef poly;
    glm::vec3 point;
    // An agent too far away stays registered with crowd index -1, and lateFrame skips it. The
    // warning is given once and is armed again by a successful placement.
    if (!nearestPoly(query_, agent.transform().position(), poly, point)) {
        if (!agent.warnedOffMesh_)
            host_.log().error("NavMeshAgent on '" + agent.object().path() +
                              "' is too far from the navigation mesh to be placed");
        agent.warnedOffMesh_ = true;
        return;
    }
    dtCrowdAgentParams params{};
    // Provisional size; steer() below overwrites it with the agent's own values.
    params.radius = 0.5f;
    params.height = 2;
    configureSteering(params);
    params.userData = &agent;
    int index = crowd_->addAgent(&point.x, &params);
    if (index < 0) {  // full: a crowd twice the size takes everyone again, this agent too
        // makeCrowd places every agent in agents_, this one included, so going on here would add
        // it a second time.
        makeCrowd(crowdCapacity_ * 2);
        return;
    }
    // Must be set before steer(), which finds the crowd agent through it.
    agent.crowdIndex_ = index;
    agent.warnedOffMesh_ = false;
    agent.transform().setPosition(point);
    steer(agent);  // the agent's own speed and size from its first frame
    // A fresh crowd agent has no target, so the destination is planned again. An agent already
    // waiting keeps its place in the ring.
    if (agent.hasDestination_) queueRequest(agent);
}

void NavMesh::queueRequest(NavMeshAgent& agent) {
    // The ring stores the agent and not its goal: requestPath reads destination_ when the turn
    // comes, so a newer destination takes effect without a second entry.
    if (agent.queued_) return;
    agent.queued_ = true;
    // The agent must be registered. The buffer then has a slot for each agent, and as none waits
    // twice, the tail can't run over the head.
    requests_[(requestHead_ + requestCount_++) % requests_.size()] = &agent;
}

void NavMesh::dropRequest(NavMeshAgent& agent) {
    if (!agent.queued_) return;
    agent.queued_ = false;
    // Rare (an agent disabled or its path reset while waiting): close the gap, keeping the order.
    std::size_t kept = 0;
    for (std::size_t i = 0; i < requestCount_; ++i) {
        NavMeshAgent* a = requests_[(requestHead_ + i) % requests_.size()];
        // kept never passes i, so a write can't overwrite an entry that is still to be read.
        if (a != &agent) requests_[(requestHead_ + kept++) % requests_.size()] = a;
    }
    requestCount_ = kept;
}

void NavMesh::requestPath(NavMeshAgent& agent) {
    // An agent that has left the crowd while waiting loses this turn but keeps its destination;
    // placeInCrowd queues it again.
    if (agent.crowdIndex_ < 0 || !agent.hasDestination_) return;
    dtPolyRef poly;
    glm::vec3 point;
    if (nearestPoly(query_, agent.destination_, poly, point)) {
        agent.goalPoly_ = poly;
        crowd_->requestMoveTarget(agent.crowdIndex_, poly, &point.x);
    } else {
        crowd_->resetMoveTarget(agent.crowdIndex_);  // no mesh anywhere near the goal: stand
    }
}

void NavMesh::steer(NavMeshAgent& agent) {
    dtCrowdAgent* ag = crowd_->getEditableAgent(agent.crowdIndex_);
    dtCrowdAgentParams& p = ag->params;
    // Runs for each crowd agent every frame, so changes to the agent's fields take effect at once.
    // The clamps keep out zero sizes and negative accelerations.
    p.radius = std::max(agent.radius, 0.01f);
    p.height = std::max(agent.height, 0.01f);
    p.maxAcceleration = std::max(agent.acceleration, 0.0f);
    configureSteering(p);
    // A stopped agent gets a top speed of 0 but keeps its target, so it walks on once isStopped is
    // cleared.
    float top = agent.isStopped ? 0 : std::max(agent.speed, 0.0f);
    // Brake so as to come to rest at the stopping distance: v = sqrt(2 a d) is the fastest speed from
    // which the acceleration still stops the agent within d.
    if (top > 0 && agent.hasPath()) {
        const float left = std::max(agent.remainingDistance() - std::max(agent.stoppingDistance, 0.0f), 0.0f);
        // With acceleration 8, 1.25 m remaining and a stopping distance of 1, 0.25 m is left and
        // the limit is sqrt(2 * 8 * 0.25) = 2 m/s. At or inside the stopping distance it is 0.
        top = std::min(top, std::sqrt(2 * p.maxAcceleration * left));
    }
    p.maxSpeed = top;
}

void NavMesh::follow(NavMeshAgent& agent, float dt) {
    const dtCrowdAgent* ag = crowd_->getAgent(agent.crowdIndex_);
    Transform& t = agent.transform();
    // The crowd decides the position; a move made directly on the transform is overwritten here.
    t.setPosition({ag->npos[0], ag->npos[1], ag->npos[2]});
    if (!agent.updateRotation || dt <= 0) return;
    const float vx = ag->vel[0], vz = ag->vel[2];
    // Compares squared speed, so the threshold is 0.01 m/s. Below it the direction is mostly noise
    // and would make the agent twitch.
    if (vx * vx + vz * vz < 1e-4f) return;  // standing: keep facing where it was
    // Angle 0 faces +z: a velocity along +x gives atan2(1, 0), a quarter turn about the vertical
    // axis.
    const glm::quat facing = glm::angleAxis(std::atan2(vx, vz), glm::vec3(0, 1, 0));
    t.setRotation(rotateTowards(t.rotation(), facing, std::max(agent.angularSpeed, 0.0f) * dt));
}

void NavMesh::lateFrame() {
    if (dirty_) build();
    // Without a crowd the requests stay queued until a build succeeds.
    if (!crowd_) return;
    // With a budget of 32 and 100 agents waiting, four frames serve 32, 32, 32 and 4. Requests are
    // served even when game time stands still.
    for (int budget = built_.pathRequestsPerFrame; budget > 0 && requestCount_ > 0; --budget) {
        NavMeshAgent* agent = requests_[requestHead_];
        requestHead_ = (requestHead_ + 1) % requests_.size();
        --requestCount_;
        agent->queued_ = false;
        requestPath(*agent);
    }
    const float dt = static_cast<float>(host_.clock().deltaTime());
    // All agents get their speed and size before the update, because the crowd reads them while it
    // moves everyone together.
    for (NavMeshAgent* a : agents_)
        if (a->crowdIndex_ >= 0) steer(*a);
    if (dt > 0) crowd_->update(dt, nullptr);
    for (NavMeshAgent* a : agents_)
        if (a->crowdIndex_ >= 0) follow(*a, dt);
}

std::optional<glm::vec3> NavMesh::nearestPoint(glm::vec3 position, float maxDistance) const {
    // The negated comparison also turns away NaN.
    if (!query_ || !(maxDistance >= 0)) return std::nullopt;
    const float extents[3] = {maxDistance, maxDistance, maxDistance};
    dtPolyRef poly = 0;
    float found[3];
    if (dtStatusFailed(query_->findNearestPoly(&position.x, extents, &walkFilter(), &poly, found)) || !poly)
        return std::nullopt;
    const glm::vec3 point{found[0], found[1], found[2]};
    // The search covers a box, whose corners lie further off than maxDistance. With a limit of 2
    // m, a point 1.5 m away along both x and z is inside the box but 2.12 m distant, so it is
    // refused.
    if (glm::distance(point, position) > maxDistance) return std::nullopt;
    return point;
}

NavPath NavMesh::findPath(glm::vec3 from, glm::vec3 to) const {
    NavPath out;
    dtPolyRef startPoly, endPoly;
    glm::vec3 start, end;
    // Every early return leaves the status Invalid and the corners empty.
    if (!nearestPoly(query_, from, startPoly, start) || !nearestPoly(query_, to, endPoly, end)) return out;
    dtPolyRef polys[kMaxPathPolys];
    int polyCount = 0;
    const dtStatus status = query_->findPath(startPoly, endPoly, &start.x, &end.x, &walkFilter(), polys,
                                             &polyCount, kMaxPathPolys);
    if (dtStatusFailed(status) || polyCount == 0) return out;
    // False both when the goal can't be reached and when the path was cut at kMaxPathPolys.
    const bool reached = polys[polyCount - 1] == endPoly;
    // Unreachable: the path ends at the point of the last polygon nearest the goal.
    if (!reached) query_->closestPointOnPoly(polys[polyCount - 1], &end.x, &end.x, nullptr);
    float corners[kMaxPathPolys * 3];
    int cornerCount = 0;
    if (dtStatusFailed(query_->findStraightPath(&start.x, &end.x, polys, polyCount, corners, nullptr, nullptr,
                                                &cornerCount, kMaxPathPolys)))
        return out;
    out.status = reached && !dtStatusDetail(status, DT_PARTIAL_RESULT) ? NavPath::Status::Complete
                                                                       : NavPath::Status::Partial;
    out.corners.reserve(cornerCount);
    for (int i = 0; i < cornerCount; ++i)
        out.corners.emplace_back(corners[i * 3], corners[i * 3 + 1], corners[i * 3 + 2]);
    return out;
}

NavMeshHit NavMesh::raycast(glm::vec3 from, glm::vec3 to) const {
    NavMeshHit out;
    dtPolyRef startPoly;
    glm::vec3 start;
    if (!nearestPoly(query_, from, startPoly, start)) return out;
    float t = 0;
    glm::vec3 normal{0};
    dtPolyRef visited[kMaxPathPolys];
    int visitedCount = 0;
    if (dtStatusFailed(query_->raycast(startPoly, &start.x, &to.x, &walkFilter(), &t, &normal.x, visited,
                                       &visitedCount, kMaxPathPolys)))
        return out;
    // Detour gives the stop as a fraction of the line from start to `to`.
    out.hit = t <= 1;  // FLT_MAX when nothing blocks
    // For a line from x = 0 to x = 10 and t = 0.4, the position is x = 4.
    out.position = start + (to - start) * std::min(t, 1.0f);
    // The ray is traced in the horizontal plane, so the interpolated height may be off the
    // surface; the last polygon visited supplies the real one. The distance is measured after this
    // correction.
    if (visitedCount > 0) query_->getPolyHeight(visited[visitedCount - 1], &out.position.x, &out.position.y);
    out.normal = out.hit ? normal : glm::vec3(0);
    out.distance = glm::distance(start, out.position);
    return out;
}

}  // namespace gm
