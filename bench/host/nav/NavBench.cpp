// A horde chasing one moving target across a 100 × 100 m level with 25 block obstacles: what a frame
// of navigation costs the host, against the same DetourCrowd work called directly.
//
// NavChase.Agents200, NavChase.Agents1000 (one iteration is one frame of 0.02 s):
//   host                   Host::frame with a NavMesh system and N objects, each with a NavMeshAgent
//                          and a Bench.AgentChaser that sends it after the target every frame (as a
//                          chase behaviour re-targets the player); the agents move their objects and
//                          turn.
//   baseline_direct_crowd  a dtCrowd over the same mesh, with the same agent and avoidance settings,
//                          the same number of path requests per frame (oldest first) and one
//                          dtCrowd::update: the floor.
// Both first run 200 frames untimed, so the horde is under way when timing starts. The target circles
// the level's centre at 25 m, 2.5 m/s. `time_per_object` divides by the agents.

#include <DetourCrowd.h>
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "ChaseSupport.h"
#include "host/core/Host.h"
#include "host/core/Register.h"
#include "host/nav/NavMesh.h"
#include "host/nav/NavMeshAgent.h"
#include "host/nav/NavMeshSource.h"

namespace gm::bench {

namespace {

glm::vec3 gTarget{0, 0, 0};

class Chaser : public Component {
    GM_COMPONENT(Chaser)
public:
    NavMeshAgent* agent = nullptr;

protected:
    void onUpdate() override { agent->setDestination(gTarget); }
};
GM_REGISTER(Chaser, "Bench.AgentChaser", Component) {}

// The level: a floor and the blocks, as navigation sources.
void buildLevel(Host& host) {
    auto* floor = host.createObject("Floor")->addComponent<NavMeshSource>();
    floor->shape = NavMeshSource::Shape::Plane;
    floor->size = {100, 0, 100};
    for (int i = 0; i < chase::kBlocks; ++i) {
        SceneObject* block = host.createObject("Block");
        block->transform().setPosition(chase::blockCentre(i));
        auto* src = block->addComponent<NavMeshSource>();
        src->size = chase::kBlockSize;
        src->walkable = false;
    }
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
    for (glm::vec3 at : chase::spawnPoints(agents)) {
        SceneObject* o = scene.host.createObject("Zombie");
        o->transform().setPosition(at);
        o->addComponent<Chaser>()->agent = o->addComponent<NavMeshAgent>();
    }
    double time = 0;
    for (int i = 0; i < chase::kWarmUpFrames; ++i, time += chase::kFrameSeconds) {
        gTarget = chase::targetAt(time);
        scene.host.frame(chase::kFrameSeconds);
    }
    if (scene.nav->agentCount() != agents || !scene.sink.lines.empty()) {
        state.SkipWithError("the horde did not take the field");
        return;
    }
    const std::uint64_t before = allocationCount();
    for (auto _ : state) {
        gTarget = chase::targetAt(time);
        scene.host.frame(chase::kFrameSeconds);
        time += chase::kFrameSeconds;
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
    dtCrowd* crowd = chase::directCrowd(*scene.nav, chase::spawnPoints(agents), NavMeshAgent().radius);
    const int perFrame = scene.nav->builtSettings().pathRequestsPerFrame;
    int next = 0;
    double time = 0;
    auto frame = [&] {
        gTarget = chase::targetAt(time);
        chase::requestMoves(*crowd, gTarget, perFrame, next);
        crowd->update(static_cast<float>(chase::kFrameSeconds), nullptr);
        time += chase::kFrameSeconds;
    };
    for (int i = 0; i < chase::kWarmUpFrames; ++i) frame();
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
        benchmark::RegisterBenchmark((group + "/host").c_str(), [agents](benchmark::State& s) {
            chaseHost(s, agents);
        })->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark((group + "/baseline_direct_crowd").c_str(), [agents](
                                                                                     benchmark::State& s) {
            chaseDirectCrowd(s, agents);
        })->Unit(benchmark::kMillisecond);
    }
    return true;
}();

}  // namespace gm::bench
