// A horde chasing one moving target across a 100 x 100 m level with 25 block obstacles, as the game
// runs it: every zombie a navigation agent with a capsule body, casting one ray a frame, all in one
// frame of the host; against the same Bullet step, rays and DetourCrowd update called directly.
//
// Horde.Agents200, Horde.Agents1000 (one iteration is one frame of 0.02 s, so one fixed step):
//   host             Host::frame with a PhysicsWorld and a NavMesh. The level is colliders only: a
//                    floor box and the blocks, marked with NavMeshStatic, from which the mesh is built.
//                    Each zombie carries a NavMeshAgent, a CapsuleCollider (0.4 m by 1.8 m) on a
//                    kinematic RigidBody that follows what the agent walks, and a Bench.HordeChaser
//                    that every frame sends the agent after the target and casts one 5 m ray at chest
//                    height towards it (a sight check), with the default layer mask.
//   baseline_direct  the floor: a btDiscreteDynamicsWorld with the same static boxes and one kinematic
//                    capsule per agent, admitting the same pairs as the host (kinematic bodies meet
//                    static geometry and each other); a dtCrowd on the same mesh with the same agent
//                    and avoidance settings and the same path requests per frame (oldest first). A frame:
//                    capsules placed where the crowd put the agents, one stepSimulation(0.02, 0), the
//                    rays, the path requests, one dtCrowd::update.
// Both run 200 frames untimed, so the horde is under way, then time the next 100 (4 to 6 s into the
// chase), each repetition from the start again: the cost grows as the horde closes in on the target,
// so both variants must be timed over the same frames. The target circles the level's centre at 25 m,
// 2.5 m/s. `time_per_object` divides by the agents.

#include <DetourCrowd.h>
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <glm/geometric.hpp>
#include <memory>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "ChaseSupport.h"
#include "LevelSupport.h"
#include "host/core/Host.h"
#include "host/core/Register.h"
#include "host/nav/NavMesh.h"
#include "host/nav/NavMeshAgent.h"
#include "host/nav/NavMeshStatic.h"
#include "host/physics/BoxCollider.h"
#include "host/physics/BulletMath.h"
#include "host/physics/CapsuleCollider.h"
#include "host/physics/PhysicsWorld.h"
#include "host/physics/RigidBody.h"

namespace gm::bench {
namespace {

constexpr int kTimedFrames = 100;
constexpr float kRadius = 0.4f;    // m
constexpr float kHeight = 1.8f;    // m
constexpr float kRayLength = 5;    // m
constexpr float kChestHeight = 1;  // m above the feet

glm::vec3 gTarget{0, 0, 0};

// The way a zombie standing at `feet` looks for the target: level, straight at it.
glm::vec3 sightDirection(glm::vec3 feet) {
    const glm::vec3 to{gTarget.x - feet.x, 0, gTarget.z - feet.z};
    return glm::length(to) > 1e-3f ? to : glm::vec3(0, 0, 1);
}

class HordeChaser : public Component {
    GM_COMPONENT(HordeChaser)
public:
    NavMeshAgent* agent = nullptr;
    int sightings = 0;

protected:
    void onUpdate() override {
        agent->setDestination(gTarget);
        const glm::vec3 feet = transform().position();
        const glm::vec3 chest = feet + glm::vec3(0, kChestHeight, 0);
        if (PhysicsWorld::current()->raycast(chest, sightDirection(feet), kRayLength)) ++sightings;
    }
};
GM_REGISTER(HordeChaser, "Bench.HordeChaser", Component) {}

// The host with its physics and navigation, and the level: collider boxes marked for navigation.
struct HostLevel {
    CapturingLogSink sink;
    Host host{capturedLog(sink)};
    PhysicsWorld physics{host};
    NavMesh nav{host};

    HostLevel() {
        SceneObject* floor = host.createObject("Floor");
        floor->transform().setPosition({0, -0.5f, 0});
        floor->addComponent<BoxCollider>()->size = {100, 1, 100};
        floor->addComponent<NavMeshStatic>();
        for (int i = 0; i < chase::kBlocks; ++i) {
            SceneObject* block = host.createObject("Block");
            block->transform().setPosition(chase::blockCentre(i));
            block->addComponent<BoxCollider>()->size = chase::kBlockSize;
            block->addComponent<NavMeshStatic>()->walkable = false;
        }
    }
};

void hordeHost(benchmark::State& state, int agents) {
    HostLevel level;
    std::vector<HordeChaser*> chasers;
    for (glm::vec3 at : chase::spawnPoints(agents)) {
        SceneObject* o = level.host.createObject("Zombie");
        o->transform().setPosition(at);
        auto* capsule = o->addComponent<CapsuleCollider>();
        capsule->radius = kRadius;
        capsule->height = kHeight;
        capsule->centre = {0, kHeight / 2, 0};
        o->addComponent<RigidBody>()->isKinematic = true;
        auto* chaser = o->addComponent<HordeChaser>();
        chaser->agent = o->addComponent<NavMeshAgent>();
        chaser->agent->radius = kRadius;
        chasers.push_back(chaser);
    }
    double time = 0;
    for (int i = 0; i < chase::kWarmUpFrames; ++i, time += chase::kFrameSeconds) {
        gTarget = chase::targetAt(time);
        level.host.frame(chase::kFrameSeconds);
    }
    int sightings = 0;
    for (const HordeChaser* c : chasers) sightings += c->sightings;
    if (level.nav.agentCount() != agents || level.physics.stepCount() != chase::kWarmUpFrames ||
        sightings == 0 || !level.sink.lines.empty()) {
        state.SkipWithError("the horde did not take the field");
        return;
    }
    const std::uint64_t before = allocationCount();
    for (auto _ : state) {
        gTarget = chase::targetAt(time);
        level.host.frame(chase::kFrameSeconds);
        time += chase::kFrameSeconds;
    }
    reportAllocations(state, before);
    reportPerItem(state, "time_per_object", agents);
}

// The same Bullet world without the host: the static boxes, and a kinematic capsule per agent
// registered as the host registers its bodies, so that the same pairs meet.
struct BulletHorde {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    btBoxShape floorShape{btVector3(50, 0.5f, 50)};
    btBoxShape blockShape{detail::toBt(chase::kBlockSize * 0.5f)};
    btCapsuleShape capsule{kRadius, kHeight - 2 * kRadius};
    std::vector<std::unique_ptr<btRigidBody>> statics;
    std::vector<std::unique_ptr<btDefaultMotionState>> motions;
    std::vector<std::unique_ptr<btRigidBody>> bodies;

    explicit BulletHorde(const std::vector<glm::vec3>& feet) {
        world.setGravity(btVector3(0, -9.81f, 0));
        world.setForceUpdateAllAabbs(false);  // as the host: static boxes never move
        addStatic(floorShape, btVector3(0, -0.5f, 0));
        for (int i = 0; i < chase::kBlocks; ++i) addStatic(blockShape, detail::toBt(chase::blockCentre(i)));
        for (glm::vec3 p : feet) {
            const btTransform pose(btQuaternion::getIdentity(), centreOf(p));
            motions.push_back(std::make_unique<btDefaultMotionState>(pose));
            btRigidBody::btRigidBodyConstructionInfo info(0, motions.back().get(), &capsule);
            bodies.push_back(std::make_unique<btRigidBody>(info));
            btRigidBody& b = *bodies.back();
            b.setCollisionFlags(b.getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
            b.setActivationState(DISABLE_DEACTIVATION);
            world.addRigidBody(&b, btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
        }
    }
    ~BulletHorde() {
        for (auto& b : bodies) world.removeRigidBody(b.get());
        for (auto& b : statics) world.removeRigidBody(b.get());
    }
    static btVector3 centreOf(glm::vec3 feet) { return {feet.x, feet.y + kHeight / 2, feet.z}; }
    void addStatic(btCollisionShape& shape, btVector3 at) {
        btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, &shape);
        statics.push_back(std::make_unique<btRigidBody>(info));
        statics.back()->setWorldTransform(btTransform(btQuaternion::getIdentity(), at));
        world.addRigidBody(statics.back().get());
    }
};

void hordeDirect(benchmark::State& state, int agents) {
    HostLevel level;  // for its navigation mesh only
    if (!level.nav.build()) {
        state.SkipWithError("no navigation mesh");
        return;
    }
    const std::vector<glm::vec3> spawns = chase::spawnPoints(agents);
    BulletHorde bullet(spawns);
    dtCrowd* crowd = chase::directCrowd(level.nav, spawns, kRadius);
    const int perFrame = level.nav.builtSettings().pathRequestsPerFrame;
    int next = 0;
    int sightings = 0;
    double time = 0;
    auto frame = [&] {
        gTarget = chase::targetAt(time);
        for (int i = 0; i < agents; ++i) {
            const float* p = crowd->getAgent(i)->npos;
            bullet.motions[static_cast<std::size_t>(i)]->setWorldTransform(
                btTransform(btQuaternion::getIdentity(), BulletHorde::centreOf({p[0], p[1], p[2]})));
        }
        bullet.world.stepSimulation(static_cast<btScalar>(chase::kFrameSeconds), 0);
        for (int i = 0; i < agents; ++i) {
            const float* p = crowd->getAgent(i)->npos;
            const glm::vec3 dir = glm::normalize(sightDirection({p[0], p[1], p[2]}));
            const btVector3 from(p[0], p[1] + kChestHeight, p[2]);
            const btVector3 to = from + btVector3(dir.x, 0, dir.z) * kRayLength;
            btCollisionWorld::ClosestRayResultCallback ray(from, to);
            bullet.world.rayTest(from, to, ray);
            sightings += ray.hasHit();
        }
        chase::requestMoves(*crowd, gTarget, perFrame, next);
        crowd->update(static_cast<float>(chase::kFrameSeconds), nullptr);
        time += chase::kFrameSeconds;
    };
    for (int i = 0; i < chase::kWarmUpFrames; ++i) frame();
    const std::uint64_t before = allocationCount();
    for (auto _ : state) frame();
    benchmark::DoNotOptimize(sightings);
    reportAllocations(state, before);
    reportPerItem(state, "time_per_object", agents);
    dtFreeCrowd(crowd);
}

}  // namespace

// Registered by hand: an argument would add "/200" to the name and hide the group from the ratios.
const bool gHordeRegistered = [] {
    for (int agents : {200, 1000}) {
        const std::string group = "Horde.Agents" + std::to_string(agents);
        benchmark::RegisterBenchmark((group + "/host").c_str(),
                                     [agents](benchmark::State& s) { hordeHost(s, agents); })
            ->Iterations(kTimedFrames)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark((group + "/baseline_direct").c_str(),
                                     [agents](benchmark::State& s) { hordeDirect(s, agents); })
            ->Iterations(kTimedFrames)
            ->Unit(benchmark::kMillisecond);
    }
    return true;
}();

}  // namespace gm::bench
