// A horde chasing one moving target across a 100 × 100 m level with 25 block obstacles: what a frame
// of navigation costs the host, against the same DetourCrowd work called directly.
//
// NavChase.Agents200, NavChase.Agents1000 (one iteration is one frame of 0.02 s):
//   host                   Host::frame with a NavMesh system and N objects, each with a NavMeshAgent
//                          and a Bench.Chaser that sends it after the target every frame (as a chase
//                          behaviour re-targets the player); the agents move their objects and turn.
//   baseline_direct_crowd  a dtCrowd over the same mesh, with the same agent and avoidance settings,
//                          the same number of path requests per frame (oldest first) and one
//                          dtCrowd::update: the floor.
// Both first run 200 frames untimed, so the horde is under way when timing starts. The target circles
// the level's centre at 25 m, 2.5 m/s. `time_per_object` divides by the agents.

#include <benchmark/benchmark.h>

#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "host/core/Host.h"
#include "host/core/Register.h"
#include "host/nav/NavMesh.h"
#include "host/nav/NavMeshAgent.h"
#include "host/nav/NavMeshSource.h"

namespace gm::bench {

namespace {

constexpr double kFrameSeconds = 0.02;
constexpr int kWarmUpFrames = 200;

glm::vec3 gTarget{0, 0, 0};

glm::vec3 targetAt(double seconds) {
    const double angle = seconds * 0.1;  // 2.5 m/s on a 25 m circle
    return {static_cast<float>(25 * std::cos(angle)), 0, static_cast<float>(25 * std::sin(angle))};
}

class Chaser : public Component {
    GM_COMPONENT(Chaser)
public:
    NavMeshAgent* agent = nullptr;

protected:
    void onUpdate() override { agent->setDestination(gTarget); }
};
GM_REGISTER(Chaser, "Bench.Chaser", Component) {}

// The level: a floor and a 5 × 5 grid of 4 × 4 m blocks, 20 m apart.
void buildLevel(Host& host) {
    auto* floor = host.createObject("Floor")->addComponent<NavMeshSource>();
    floor->shape = NavMeshSource::Shape::Plane;
    floor->size = {100, 0, 100};
    for (int i = 0; i < 5; ++i)
        for (int j = 0; j < 5; ++j) {
            SceneObject* block = host.createObject("Block");
            block->transform().setPosition({-40.0f + 20.0f * i, 1, -40.0f + 20.0f * j});
            auto* src = block->addComponent<NavMeshSource>();
            src->size = {4, 2, 4};
            src->walkable = false;
        }
}

// Spawn points spread over the level, 2.5 m apart, row by row from one corner.
std::vector<glm::vec3> spawnPoints(int count) {
    std::vector<glm::vec3> out;
    for (int k = 0; static_cast<int>(out.size()) < count; ++k) {
        const float x = -47.5f + 2.5f * static_cast<float>(k % 38), z = -47.5f + 2.5f * static_cast<float>(k / 38);
        const float fx = std::fmod(x + 42.0f + 100.0f, 20.0f), fz = std::fmod(z + 42.0f + 100.0f, 20.0f);
        if (fx < 5 && fz < 5) continue;  // inside or against a block
        out.push_back({x, 0, z});
    }
    return out;
}

struct Scene {
    HostOptions options() {
        HostOptions o;
        o.logSink = &sink;
        return o;
    }
    CapturingLogSink sink;
    Host host{options()};
    std::unique_ptr<NavMesh> nav = std::make_unique<NavMesh>(host);
    ~Scene() { nav.reset(); }
};

void chaseHost(benchmark::State& state, int agents) {
    Scene scene;
    buildLevel(scene.host);
    for (glm::vec3 at : spawnPoints(agents)) {
        SceneObject* o = scene.host.createObject("Zombie");
        o->transform().setPosition(at);
        o->addComponent<Chaser>()->agent = o->addComponent<NavMeshAgent>();
    }
    double time = 0;
    for (int i = 0; i < kWarmUpFrames; ++i, time += kFrameSeconds) {
        gTarget = targetAt(time);
        scene.host.frame(kFrameSeconds);
    }
    if (scene.nav->agentCount() != agents || !scene.sink.lines.empty()) {
        state.SkipWithError("the horde did not take the field");
        return;
    }
    const std::uint64_t before = allocationCount();
    for (auto _ : state) {
        gTarget = targetAt(time);
        scene.host.frame(kFrameSeconds);
        time += kFrameSeconds;
    }
    reportAllocations(state, before);
    reportPerItem(state, "time_per_object", agents);
}

void chaseDirectCrowd(benchmark::State& state, int agents) {
    Scene scene;
    buildLevel(scene.host);
    if (!scene.nav->build()) {
        state.SkipWithError("no navigation mesh");
        return;
    }
    dtCrowd* crowd = dtAllocCrowd();
    crowd->init(agents, scene.nav->builtSettings().agentRadius, scene.nav->detourMesh());
    dtObstacleAvoidanceParams avoid = *crowd->getObstacleAvoidanceParams(0);  // as NavMesh sets it
    avoid.velBias = 0.5f;
    avoid.adaptiveDivs = 5;
    avoid.adaptiveRings = 2;
    avoid.adaptiveDepth = 2;
    crowd->setObstacleAvoidanceParams(0, &avoid);
    const NavMeshAgent defaults;
    dtCrowdAgentParams params{};
    params.radius = defaults.radius;
    params.height = defaults.height;
    params.maxAcceleration = defaults.acceleration;
    params.maxSpeed = defaults.speed;
    params.collisionQueryRange = defaults.radius * 12;
    params.pathOptimizationRange = defaults.radius * 30;
    params.separationWeight = 2;
    params.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO |
                         DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION;
    const dtNavMeshQuery* query = crowd->getNavMeshQuery();
    dtQueryFilter filter;
    const float extents[3] = {2, 4, 2};
    for (glm::vec3 at : spawnPoints(agents)) {
        dtPolyRef poly = 0;
        float onMesh[3];
        query->findNearestPoly(&at.x, extents, &filter, &poly, onMesh);
        crowd->addAgent(onMesh, &params);
    }
    const int perFrame = scene.nav->builtSettings().pathRequestsPerFrame;
    int next = 0;
    double time = 0;
    auto frame = [&] {
        gTarget = targetAt(time);
        dtPolyRef poly = 0;
        float onMesh[3];
        query->findNearestPoly(&gTarget.x, extents, &filter, &poly, onMesh);
        for (int i = 0; i < perFrame; ++i, next = (next + 1) % agents) crowd->requestMoveTarget(next, poly, onMesh);
        crowd->update(static_cast<float>(kFrameSeconds), nullptr);
        time += kFrameSeconds;
    };
    for (int i = 0; i < kWarmUpFrames; ++i) frame();
    const std::uint64_t before = allocationCount();
    for (auto _ : state) frame();
    reportAllocations(state, before);
    reportPerItem(state, "time_per_object", agents);
    dtFreeCrowd(crowd);
}

}  // namespace

// Registered by hand: an argument would add "/200" to the name and hide the group from the ratios.
const bool gRegistered = [] {
    for (int agents : {200, 1000}) {
        const std::string group = "NavChase.Agents" + std::to_string(agents);
        benchmark::RegisterBenchmark((group + "/host").c_str(), [agents](benchmark::State& s) { chaseHost(s, agents); })
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark((group + "/baseline_direct_crowd").c_str(),
                                     [agents](benchmark::State& s) { chaseDirectCrowd(s, agents); })
            ->Unit(benchmark::kMillisecond);
    }
    return true;
}();

}  // namespace gm::bench
