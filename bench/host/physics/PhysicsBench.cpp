// What one fixed step of physics costs with a crowd of capsule bodies chasing a moving target over a
// 100 x 100 m floor with 64 box obstacles, each body casting one 5 m ray ahead every step: through
// the host (components, the physics world, transforms written back, events gathered) against the
// same Bullet world stepped and ray-cast directly (the floor under what the host can reach).
//
// Physics.Bodies200 and Physics.Bodies1000: one iteration is one step.
//   host              Host::frame(0.02) with a PhysicsWorld; each body's Bench.BodyChaser sets its
//                     velocity towards the target and ray-casts in its fixed hook
//   baseline_bullet   a btDiscreteDynamicsWorld with the same shapes and bodies: velocities set,
//                     rays cast, stepSimulation(0.02, 0), poses read back into a plain array

#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>
#include <malloc.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "host/core/Host.h"
#include "host/core/Register.h"
#include "host/physics/BoxCollider.h"
#include "host/physics/CapsuleCollider.h"
#include "host/physics/PhysicsWorld.h"
#include "host/physics/RigidBody.h"

namespace gm::bench {
namespace {

constexpr float kSpeed = 3;       // m/s
constexpr float kRayLength = 5;   // m
constexpr int kObstacleGrid = 8;  // 8 x 8 boxes
constexpr int kWarmUpSteps = 50;

// Where every body heads at a given step: a point circling the middle of the floor.
glm::vec3 targetAt(std::uint64_t step) {
    const float a = static_cast<float>(step) * 0.01f;
    return {20 * std::cos(a), 1, 20 * std::sin(a)};
}

glm::vec3 startOf(int i, int count) {
    const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(count))));
    const float spacing = 90.0f / static_cast<float>(side);
    return {-45 + spacing * static_cast<float>(i % side), 1.0f, -45 + spacing * static_cast<float>(i / side)};
}

glm::vec3 obstacleAt(int i) {
    return {-42 + 12.0f * static_cast<float>(i % kObstacleGrid), 1,
            -42 + 12.0f * static_cast<float>(i / kObstacleGrid)};
}

glm::vec3 chase(glm::vec3 position, glm::vec3 velocity, glm::vec3 target) {
    glm::vec3 to{target.x - position.x, 0, target.z - position.z};
    const float d = glm::length(to);
    const glm::vec3 flat = d > 1e-3f ? to / d * kSpeed : glm::vec3(0);
    return {flat.x, velocity.y, flat.z};
}

class Chaser : public Component {
    GM_COMPONENT(Chaser)
public:
    RigidBody* body = nullptr;
    std::uint64_t* step = nullptr;
    int hits = 0;

protected:
    void onFixedUpdate() override {
        const glm::vec3 p = transform().position();
        const glm::vec3 v = chase(p, body->velocity(), targetAt(*step));
        body->setVelocity(v);
        const glm::vec3 ahead{v.x, 0, v.z};
        if (PhysicsWorld::current()->raycast(p, ahead, kRayLength)) ++hits;
    }
};
GM_REGISTER(Chaser, "Bench.BodyChaser", Component) {}

template <int Count>
void hostSteps(benchmark::State& state) {
    Host host;
    PhysicsWorld world(host);
    std::uint64_t step = 0;
    SceneObject* floor = host.createObject("Floor");
    floor->transform().setPosition({0, -0.5f, 0});
    floor->addComponent<BoxCollider>()->size = {100, 1, 100};
    for (int i = 0; i < kObstacleGrid * kObstacleGrid; ++i) {
        SceneObject* o = host.createObject("Obstacle");
        o->transform().setPosition(obstacleAt(i));
        o->addComponent<BoxCollider>()->size = {2, 2, 2};
    }
    for (int i = 0; i < Count; ++i) {
        SceneObject* o = host.createObject("Body");
        o->transform().setPosition(startOf(i, Count));
        auto* capsule = o->addComponent<CapsuleCollider>();
        capsule->radius = 0.4f;
        capsule->height = 1.8f;
        auto* body = o->addComponent<RigidBody>();
        body->mass = 70;
        body->constraints = kFreezeRotation;
        auto* chaser = o->addComponent<Chaser>();
        chaser->body = body;
        chaser->step = &step;
    }
    for (int i = 0; i < kWarmUpSteps; ++i, ++step) host.frame(0.02);
    if (world.stepCount() != kWarmUpSteps) state.SkipWithError("the host did not step once per frame");
    const std::uint64_t before = allocationCount();
    for (auto _ : state) {
        host.frame(0.02);
        ++step;
    }
    reportAllocations(state, before);
    reportPerItem(state, "time_per_body", Count);
}

struct BulletCrowd {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    btBoxShape floorShape{btVector3(50, 0.5f, 50)};
    btBoxShape obstacleShape{btVector3(1, 1, 1)};
    btCapsuleShape capsule{0.4f, 1.0f};
    std::vector<std::unique_ptr<btDefaultMotionState>> motions;
    std::vector<std::unique_ptr<btRigidBody>> statics;
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    std::vector<btTransform> poses;  // what the host writes back to transforms

    explicit BulletCrowd(int count) {
        world.setGravity(btVector3(0, -9.81f, 0));
        addStatic(floorShape, btVector3(0, -0.5f, 0));
        for (int i = 0; i < kObstacleGrid * kObstacleGrid; ++i) {
            const glm::vec3 p = obstacleAt(i);
            addStatic(obstacleShape, btVector3(p.x, p.y, p.z));
        }
        btVector3 inertia;
        capsule.calculateLocalInertia(70, inertia);
        for (int i = 0; i < count; ++i) {
            const glm::vec3 p = startOf(i, count);
            motions.push_back(std::make_unique<btDefaultMotionState>(
                btTransform(btQuaternion::getIdentity(), btVector3(p.x, p.y, p.z))));
            bodies.push_back(std::make_unique<btRigidBody>(
                btRigidBody::btRigidBodyConstructionInfo(70, motions.back().get(), &capsule, inertia)));
            bodies.back()->setAngularFactor(btVector3(0, 0, 0));
            world.addRigidBody(bodies.back().get());
        }
        poses.resize(bodies.size());
    }
    ~BulletCrowd() {
        for (auto& b : bodies) world.removeRigidBody(b.get());
        for (auto& b : statics) world.removeRigidBody(b.get());
    }
    void addStatic(btCollisionShape& shape, btVector3 at) {
        statics.push_back(
            std::make_unique<btRigidBody>(btRigidBody::btRigidBodyConstructionInfo(0, nullptr, &shape)));
        statics.back()->setWorldTransform(btTransform(btQuaternion::getIdentity(), at));
        world.addRigidBody(statics.back().get());
    }
    int step(std::uint64_t n) {
        int hits = 0;
        const glm::vec3 target = targetAt(n);
        for (auto& b : bodies) {
            const btVector3& o = b->getWorldTransform().getOrigin();
            const btVector3& lv = b->getLinearVelocity();
            const glm::vec3 v = chase({o.x(), o.y(), o.z()}, {lv.x(), lv.y(), lv.z()}, target);
            b->setLinearVelocity(btVector3(v.x, v.y, v.z));
            b->activate(true);
            const btVector3 ahead = btVector3(v.x, 0, v.z).length() > 1e-3f
                                        ? btVector3(v.x, 0, v.z).normalized()
                                        : btVector3(0, 0, 1);
            const btVector3 to = o + ahead * kRayLength;
            btCollisionWorld::ClosestRayResultCallback ray(o, to);
            world.rayTest(o, to, ray);
            hits += ray.hasHit();
        }
        world.stepSimulation(0.02f, 0);
        for (std::size_t i = 0; i < bodies.size(); ++i) poses[i] = bodies[i]->getWorldTransform();
        return hits;
    }
};

template <int Count>
void bulletSteps(benchmark::State& state) {
    BulletCrowd crowd(Count);
    std::uint64_t step = 0;
    for (int i = 0; i < kWarmUpSteps; ++i, ++step) crowd.step(step);
    const std::uint64_t before = allocationCount();
    for (auto _ : state) {
        benchmark::DoNotOptimize(crowd.step(step));
        ++step;
    }
    reportAllocations(state, before);
    reportPerItem(state, "time_per_body", Count);
}

// Physics.Teardown1000 and Physics.Teardown3000: one iteration is a whole wave's life. N zombies as
// the ZombieGhoul template builds them (a 0.35 x 1.9 m capsule on a kinematic RigidBody without
// gravity, rotation frozen) are made on a floor, three frames run, and every zombie is destroyed at
// once (destroyImmediate: its disable hooks take it out of the physics world there and then).
//   colocated         all N at one spot, as a horde piles up on the player or a spawner that places
//                     them all at its own position: every capsule touches every other, n²/2 pairs
//   baseline_spread   the same N 2 m apart on a grid: no two touch, only each zombie and the floor
// Counters (per iteration): create_ms, frames_ms, teardown_ms; heap_mb, the C heap in use after the
// three frames above what it was before the zombies were made (Bullet's contact manifolds included,
// which operator new never sees); kept_mb, the same after the teardown (what the world keeps for
// the next wave); pairs, the overlapping pairs in Bullet's broadphase after the three frames.

double heapInUseMb() {
    const struct mallinfo2 m = mallinfo2();
    return static_cast<double>(m.uordblks + m.hblkhd) / (1024.0 * 1024.0);
}

template <int Count, bool Colocated>
void waveLife(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    auto ms = [](Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); };
    Host host;
    PhysicsWorld world(host);
    SceneObject* floor = host.createObject("Floor");
    floor->transform().setPosition({0, -0.5f, 0});
    floor->addComponent<BoxCollider>()->size = {200, 1, 200};
    host.frame(0.02);
    const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(Count))));
    double createMs = 0, framesMs = 0, teardownMs = 0, heapMb = 0, keptMb = 0, pairs = 0;
    std::vector<SceneObject*> zombies;
    zombies.reserve(Count);
    for (auto _ : state) {
        const double heapBefore = heapInUseMb();
        const auto t0 = Clock::now();
        for (int i = 0; i < Count; ++i) {
            SceneObject* o = host.createObject("Zombie");
            if (!Colocated)
                o->transform().setPosition({2.0f * static_cast<float>(i % side - side / 2), 0,
                                            2.0f * static_cast<float>(i / side - side / 2)});
            auto* capsule = o->addComponent<CapsuleCollider>();
            capsule->radius = 0.35f;
            capsule->height = 1.9f;
            capsule->centre = {0, 0.95f, 0};
            auto* body = o->addComponent<RigidBody>();
            body->mass = 70;
            body->isKinematic = true;
            body->useGravity = false;
            body->constraints = kFreezeRotation;
            zombies.push_back(o);
        }
        const auto t1 = Clock::now();
        for (int f = 0; f < 3; ++f) host.frame(0.02);
        const auto t2 = Clock::now();
        heapMb += heapInUseMb() - heapBefore;
        pairs += world.bulletWorld().getBroadphase()->getOverlappingPairCache()->getNumOverlappingPairs();
        for (SceneObject* o : zombies) host.destroyImmediate(o);
        zombies.clear();
        host.frame(0.02);  // frees what the destroyed objects left
        const auto t3 = Clock::now();
        keptMb += heapInUseMb() - heapBefore;
        createMs += ms(t1 - t0);
        framesMs += ms(t2 - t1);
        teardownMs += ms(t3 - t2);
    }
    if (host.objectCount() != 1) state.SkipWithError("zombies were left behind");
    auto perIteration = [&](double total) {
        return benchmark::Counter(total, benchmark::Counter::kAvgIterations);
    };
    state.counters["create_ms"] = perIteration(createMs);
    state.counters["frames_ms"] = perIteration(framesMs);
    state.counters["teardown_ms"] = perIteration(teardownMs);
    state.counters["heap_mb"] = perIteration(heapMb);
    state.counters["kept_mb"] = perIteration(keptMb);
    state.counters["pairs"] = perIteration(pairs);
}

}  // namespace

BENCHMARK(hostSteps<200>)->Name("Physics.Bodies200/host")->Unit(benchmark::kMicrosecond);
BENCHMARK(bulletSteps<200>)->Name("Physics.Bodies200/baseline_bullet")->Unit(benchmark::kMicrosecond);
BENCHMARK(hostSteps<1000>)->Name("Physics.Bodies1000/host")->Unit(benchmark::kMicrosecond);
BENCHMARK(bulletSteps<1000>)->Name("Physics.Bodies1000/baseline_bullet")->Unit(benchmark::kMicrosecond);

BENCHMARK(waveLife<1000, true>)->Name("Physics.Teardown1000/colocated")->Unit(benchmark::kMillisecond);
BENCHMARK(waveLife<1000, false>)->Name("Physics.Teardown1000/baseline_spread")->Unit(benchmark::kMillisecond);
BENCHMARK(waveLife<3000, true>)
    ->Name("Physics.Teardown3000/colocated")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK(waveLife<3000, false>)
    ->Name("Physics.Teardown3000/baseline_spread")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

}  // namespace gm::bench
