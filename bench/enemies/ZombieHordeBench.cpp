// The horde of the real game: N zombies made from the shipped templates (ZombieGhoul, ZombieFire and
// ZombieSlime in turn, loaded by name through LevelLibrary with whatever they carry) chasing a player
// who walks a circle through a graveyard, with the physics, navigation, input, interface and (silent)
// audio systems of the game; against the raw libraries doing the same work.
//
// Horde.Zombies<N>, N = 100, 200, 500, 1000, 2000 (one iteration is one frame of 0.02 s, one fixed step):
//   game          Host::frame. The graveyard is an 80 x 80 m floor with 12 x 12 graves (a 0.9 x 1.0 x
//                 2.2 m slab each, 6 m apart) and four 4 x 3 x 4 m vaults, all colliders marked
//                 NavMeshStatic, from which the navigation mesh is built. The player (tag "Player") is a
//                 capsule on a kinematic body walking a 14 m circle at 2 m/s. The zombies run their own
//                 AI: pursuit of the player, the sight cone sensor's look every fixed step (its ray only
//                 for a player within 8 m and the cone), the battle behaviour once seen, the attacks.
//   baseline_raw  the floor: a btDiscreteDynamicsWorld with the same boxes and one kinematic capsule per
//                 zombie (its size read from the template), a dtCrowd on the same mesh with the
//                 template's agent settings and the host's steering, the same path requests per frame;
//                 a frame is the capsules placed where the crowd put the agents, one stepSimulation,
//                 the sight rays of the zombies that have the player within their cone and sight range
//                 (facing where they walk) through btCollisionWorld::rayTest, the requests, one
//                 dtCrowd::update.
// Zombies start 1.5 m apart round the middle of the graveyard; both variants run 200 frames untimed, then
// time the next 100 (4 to 6 s into the chase), each repetition from the start.
//
// Counters of `game` (ms per frame): components_ms (start, fixed, update and late passes, due calls,
// GUI pass, less the rays they cast), rays_ms, physics_ms (the step), crowd_ms (the navigation
// system), animation_ms (the late pass: the animators; nothing else of a zombie runs late),
// ui_ms, other_ms (input, audio, end of frame); kb_per_zombie, the C heap each zombie adds (Bullet's
// and Detour's memory included); allocs_per_op, heap allocations per frame; and how the chase looks
// over 50 more frames after the timed ones: overlap_pct and jitter_deg (see chaseLook).

#include <DetourCrowd.h>
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>
#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <glm/geometric.hpp>
#include <memory>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "LevelSupport.h"
#include "core/GetReferences.h"
#include "enemies/ai/Player.h"
#include "enemies/ai/VisionConeSensor.h"
#include "host/ai/MovementController.h"
#include "host/audio/Audio.h"
#include "host/core/Host.h"
#include "host/core/Register.h"
#include "host/input/Input.h"
#include "host/level/LevelLibrary.h"
#include "host/level/Template.h"
#include "host/nav/ChaseSupport.h"
#include "host/nav/NavMesh.h"
#include "host/nav/NavMeshAgent.h"
#include "host/nav/NavMeshStatic.h"
#include "host/physics/BoxCollider.h"
#include "host/physics/BulletMath.h"
#include "host/physics/CapsuleCollider.h"
#include "host/physics/PhysicsWorld.h"
#include "host/physics/RigidBody.h"
#include "host/ui/Canvas.h"
#include "host/ui/Text.h"
#include "host/ui/UiSystem.h"

namespace gm::bench {
namespace {

constexpr double kFrameSeconds = 0.02;
constexpr int kWarmUpFrames = 200;
constexpr int kTimedFrames = 100;
constexpr float kSightRange = 8;      // m, as the templates' sight sphere
constexpr float kEyeHeight = 1.6f;    // m above the feet, as the templates' eyes
constexpr float kHalfCone = 55;       // degrees, half the sensor's field of view
constexpr float kGraveyardHalf = 40;  // m
constexpr float kSpacing = 1.5f;      // m between zombies at the start
const char* const kTemplates[] = {"ZombieGhoul", "ZombieFire", "ZombieSlime"};

glm::vec3 gPlayer{0};

// The player's walk: a 14 m circle round the middle of the graveyard at 2 m/s.
glm::vec3 playerAt(double seconds) {
    const double angle = seconds * 2.0 / 14.0;
    return {static_cast<float>(14 * std::cos(angle)), 0, static_cast<float>(14 * std::sin(angle))};
}

struct Box {
    glm::vec3 centre, size;
};

// The graveyard's floor, graves and vaults.
std::vector<Box> graveyard() {
    std::vector<Box> boxes{{{0, -0.5f, 0}, {2 * kGraveyardHalf, 1, 2 * kGraveyardHalf}}};
    for (int row = 0; row < 12; ++row)
        for (int column = 0; column < 12; ++column)
            boxes.push_back(
                {{-33.0f + 6.0f * static_cast<float>(column), 0.5f, -33.0f + 6.0f * static_cast<float>(row)},
                 {0.9f, 1.0f, 2.2f}});
    for (glm::vec3 at : {glm::vec3(-24, 1.5f, -24), glm::vec3(24, 1.5f, -24), glm::vec3(-24, 1.5f, 24),
                         glm::vec3(24, 1.5f, 24)})
        boxes.push_back({at, {4, 3, 4}});
    return boxes;
}

bool clearOfGraves(glm::vec3 p, const std::vector<Box>& boxes) {
    for (std::size_t i = 1; i < boxes.size(); ++i) {
        const glm::vec3 d = glm::abs(p - boxes[i].centre) - boxes[i].size * 0.5f;
        if (d.x < 0.8f && d.z < 0.8f) return false;
    }
    return true;
}

// Where the zombies start: the points of a grid 1.5 m apart nearest the middle of the graveyard, clear
// of every box, so that for every N the horde stands as dense and round the player's walk.
std::vector<glm::vec3> spawnPoints(int count, const std::vector<Box>& boxes) {
    std::vector<glm::vec3> grid;
    const int perRow = static_cast<int>((2 * kGraveyardHalf - 2) / kSpacing);
    const float first = -kSpacing * static_cast<float>(perRow - 1) / 2;
    for (int k = 0; k < perRow * perRow; ++k) {
        const glm::vec3 p{first + kSpacing * static_cast<float>(k % perRow), 0,
                          first + kSpacing * static_cast<float>(k / perRow)};
        if (clearOfGraves(p, boxes)) grid.push_back(p);
    }
    std::stable_sort(grid.begin(), grid.end(),
                     [](glm::vec3 a, glm::vec3 b) { return glm::dot(a, a) < glm::dot(b, b); });
    grid.resize(std::min(grid.size(), static_cast<std::size_t>(count)));
    return grid;
}

// The HUD's live-zombie counter: each zombie reports its spawn to the canvas.
class HordeCounter : public Component {
    GM_COMPONENT(HordeCounter)
public:
    int alive = 0;
    void CountOnSpawn() { ++alive; }
    void CountOnDeath() { --alive; }
};
GM_REGISTER(HordeCounter, "Bench.HordeCounter", Component) {
    t.method<&HordeCounter::CountOnSpawn>("CountOnSpawn");
    t.method<&HordeCounter::CountOnDeath>("CountOnDeath");
}

// How the chase looks, over `frames` more frames (untimed): overlap_pct, the zombies standing closer
// than 0.5 m to another (their capsules are 0.7 m across) as a share of all, on the last frame;
// jitter_deg, the mean turn per frame of a walking zombie that turns back the other way the next
// frame (a zombie that shakes its head as it walks), in degrees, over all walking zombies and frames.
struct ChaseLook {
    double overlapPct = 0, jitterDeg = 0;
};
ChaseLook chaseLook(Host& host, SceneObject& player, const std::vector<SceneObject*>& zombies, double& time) {
    constexpr int kFrames = 50;
    std::vector<float> yaw(zombies.size()), turn(zombies.size(), 0);
    std::vector<glm::vec3> at(zombies.size());
    double jitter = 0;
    long walking = 0;
    for (int f = 0; f < kFrames; ++f, time += kFrameSeconds) {
        gPlayer = playerAt(time);
        player.transform().setPosition(gPlayer);
        host.frame(kFrameSeconds);
        for (std::size_t i = 0; i < zombies.size(); ++i) {
            const glm::vec3 p = zombies[i]->transform().position();
            const glm::vec3 forward = zombies[i]->transform().rotation() * glm::vec3(0, 0, 1);
            const float y = glm::degrees(std::atan2(forward.x, forward.z));
            float d = y - yaw[i];
            d -= 360.0f * std::round(d / 360.0f);
            const bool moving = f > 0 && glm::distance(p, at[i]) > 0.2f * kFrameSeconds;
            if (f > 1 && moving) {
                ++walking;
                if (d * turn[i] < 0) jitter += std::min(std::abs(d), std::abs(turn[i]));
            }
            turn[i] = d;
            yaw[i] = y;
            at[i] = p;
        }
    }
    int close = 0;
    for (std::size_t i = 0; i < zombies.size(); ++i)
        for (std::size_t j = 0; j < zombies.size(); ++j)
            if (i != j && glm::distance(at[i], at[j]) < 0.5f) {
                ++close;
                break;
            }
    return {100.0 * close / static_cast<double>(zombies.size()),
            walking ? jitter / static_cast<double>(walking) : 0};
}

// How far the zombies have come from where they started, on average: a live horde walks.
double meanWalked(const std::vector<SceneObject*>& zombies, const std::vector<glm::vec3>& starts) {
    double sum = 0;
    for (std::size_t i = 0; i < zombies.size(); ++i)
        sum += glm::distance(zombies[i]->transform().position(), starts[i]);
    return zombies.empty() ? 0 : sum / static_cast<double>(zombies.size());
}

double heapInUseKb() {
    const struct mallinfo2 m = mallinfo2();
    return static_cast<double>(m.uordblks + m.hblkhd) / 1024.0;
}

// The frame's parts, added up over the timed frames.
struct FrameSplit final : FrameObserver {
    const HostSystem* physics = nullptr;
    const HostSystem* nav = nullptr;
    const HostSystem* ui = nullptr;
    std::int64_t components = 0, late = 0, physicsNs = 0, crowd = 0, uiNs = 0, other = 0;
    void partTimed(FramePart part, const HostSystem* system, std::int64_t ns) override {
        if (system == physics && part == FramePart::SystemFixed) {
            physicsNs += ns;
        } else if (system && system == nav) {
            crowd += ns;
        } else if (system && system == ui) {
            uiNs += ns;
        } else if (part == FramePart::LatePass) {
            late += ns;
        } else if (!system && part != FramePart::EndOfFrame) {
            components += ns;
        } else {
            other += ns;
        }
    }
};

// The zombies' own info lines ("Not in range", "Player in range") are theirs to write, to a file in
// the game; kept here, each would be an allocation of the harness. An error line is a fault: the
// first is kept.
struct ErrorLineSink final : LogSink {
    std::string firstError;
    void write(LogLevel level, std::string_view text) override {
        if (level == LogLevel::Error && firstError.empty()) firstError = text;
    }
};

struct GameLevel {
    ErrorLineSink sink;
    Host host{[this] {
        HostOptions o;
        o.logSink = &sink;
        return o;
    }()};
    LevelLibrary library{GRAVEMOOR_SOURCE_ASSETS};
    PhysicsWorld physics{host};
    NavMesh nav{host};
    Input input{host};
    Audio audio{host, silentAudio(library)};
    UiSystem ui{host};
    SceneObject* player = nullptr;

    GameLevel() {
        // As BigScene's PhysicsSettings: the volumes on layer 2 (the drops) meet neither each other nor
        // the map and the zombies (layer 8), only the player; and the zombies' own volumes (the slime's
        // reach) meet only the player, not the horde round them.
        physics.setLayerCollision(2, 8, false);
        physics.setLayerCollision(2, 2, false);
        physics.setLayerCollision(8, 8, false);
        for (const Box& b : graveyard()) {
            SceneObject* o = host.createObject("Grave");
            o->transform().setPosition(b.centre);
            o->addComponent<BoxCollider>()->size = b.size;
            o->addComponent<NavMeshStatic>()->walkable = b.centre.y < 0;
        }
        player = host.createObject("Player");
        player->setTag("Player");
        auto* capsule = player->addComponent<CapsuleCollider>();
        capsule->radius = 0.4f;
        capsule->height = 1.8f;
        capsule->centre = {0, 0.9f, 0};
        player->addComponent<RigidBody>()->isKinematic = true;
        player->addComponent<Player>();  // what the zombies' pursuit and battle behaviours run after
        // The HUD with its live-zombie counter, where the zombies report.
        SceneObject* hud = host.createObject("HUD");
        hud->addComponent<Canvas>();
        hud->addComponent<HordeCounter>();
        host.createObject("Counter", hud)->addComponent<Text>()->text = "0";
        GetReferences::TheCanvas = hud->ref();
    }
    ~GameLevel() { GetReferences::TheCanvas = {}; }
};

void hordeGame(benchmark::State& state, int count) {
    GameLevel level;
    std::vector<TemplateRef> templates;
    for (const char* name : kTemplates) {
        std::string error;
        templates.push_back(level.library.templateNamed(name, &error));
        if (!templates.back()) {
            state.SkipWithError(("template " + std::string(name) + ": " + error).c_str());
            return;
        }
    }
    level.host.frame(kFrameSeconds);  // the mesh is built
    const double heapBefore = heapInUseKb();
    std::vector<SceneObject*> zombies;
    const std::vector<glm::vec3> spawns = spawnPoints(count, graveyard());
    for (std::size_t i = 0; i < spawns.size(); ++i) {
        SceneObject* z =
            templates[i % templates.size()]->instantiate(level.host, spawns[i], glm::quat(1, 0, 0, 0));
        zombies.push_back(z);
    }
    double time = 0;
    for (int i = 0; i < kWarmUpFrames; ++i, time += kFrameSeconds) {
        gPlayer = playerAt(time);
        level.player->transform().setPosition(gPlayer);
        level.host.frame(kFrameSeconds);
    }
    const double kbPerZombie = (heapInUseKb() - heapBefore) / static_cast<double>(count);
    if (static_cast<int>(spawns.size()) != count || level.nav.agentCount() != count ||
        !(meanWalked(zombies, spawns) > 1)) {
        state.SkipWithError("the horde did not take the field");
        return;
    }
    if (!level.sink.firstError.empty()) {
        state.SkipWithError(("the horde wrote an error line: " + level.sink.firstError).c_str());
        return;
    }

    FrameSplit split;
    split.physics = &level.physics;
    split.nav = &level.nav;
    split.ui = &level.ui;
    level.host.setFrameObserver(&split);
    level.physics.setQueryTiming(true);
    const std::int64_t raysBefore = level.physics.queryStats().nanoseconds;
    const std::uint64_t before = allocationCount();
    for (auto _ : state) {
        gPlayer = playerAt(time);
        level.player->transform().setPosition(gPlayer);
        level.host.frame(kFrameSeconds);
        time += kFrameSeconds;
    }
    reportAllocations(state, before);
    level.host.setFrameObserver(nullptr);
    level.physics.setQueryTiming(false);
    const std::int64_t rays = level.physics.queryStats().nanoseconds - raysBefore;
    const auto ms = [&](std::int64_t ns) {
        return benchmark::Counter(static_cast<double>(ns) / 1e6 / static_cast<double>(state.iterations()));
    };
    state.counters["components_ms"] = ms(split.components - rays);
    state.counters["rays_ms"] = ms(rays);
    state.counters["physics_ms"] = ms(split.physicsNs);
    state.counters["crowd_ms"] = ms(split.crowd);
    state.counters["animation_ms"] = ms(split.late);
    state.counters["ui_ms"] = ms(split.uiNs);
    state.counters["other_ms"] = ms(split.other);
    state.counters["kb_per_zombie"] = kbPerZombie;
    int seeing = 0;
    for (const SceneObject* z : zombies)
        if (const auto* eyes = z->getComponentInChildren<VisionConeSensor>(); eyes && eyes->IsTriggered())
            ++seeing;
    state.counters["seeing"] = seeing;
    const ChaseLook look = chaseLook(level.host, *level.player, zombies, time);
    state.counters["overlap_pct"] = look.overlapPct;
    state.counters["jitter_deg"] = look.jitterDeg;
    reportPerItem(state, "time_per_object", count);
}

// The same Bullet world without the host: the boxes, and a kinematic capsule per zombie registered as
// the host registers its bodies, so that the same pairs meet.
struct BulletGraveyard {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    std::vector<std::unique_ptr<btBoxShape>> boxShapes;
    std::unique_ptr<btCapsuleShape> capsule;
    std::vector<std::unique_ptr<btRigidBody>> statics;
    std::vector<std::unique_ptr<btDefaultMotionState>> motions;
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    float centreHeight;

    BulletGraveyard(const std::vector<glm::vec3>& feet, float radius, float height, float centre)
        : capsule(std::make_unique<btCapsuleShape>(radius, height - 2 * radius)), centreHeight(centre) {
        world.setGravity(btVector3(0, -9.81f, 0));
        world.setForceUpdateAllAabbs(false);
        for (const Box& b : graveyard()) {
            boxShapes.push_back(std::make_unique<btBoxShape>(detail::toBt(b.size * 0.5f)));
            btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, boxShapes.back().get());
            statics.push_back(std::make_unique<btRigidBody>(info));
            statics.back()->setWorldTransform(
                btTransform(btQuaternion::getIdentity(), detail::toBt(b.centre)));
            world.addRigidBody(statics.back().get());
        }
        for (glm::vec3 p : feet) {
            motions.push_back(std::make_unique<btDefaultMotionState>(pose(p)));
            btRigidBody::btRigidBodyConstructionInfo info(0, motions.back().get(), capsule.get());
            bodies.push_back(std::make_unique<btRigidBody>(info));
            btRigidBody& b = *bodies.back();
            b.setCollisionFlags(b.getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
            b.setActivationState(DISABLE_DEACTIVATION);
            world.addRigidBody(&b, btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
        }
    }
    ~BulletGraveyard() {
        for (auto& b : bodies) world.removeRigidBody(b.get());
        for (auto& b : statics) world.removeRigidBody(b.get());
    }
    btTransform pose(glm::vec3 feet) const {
        return btTransform(btQuaternion::getIdentity(), btVector3(feet.x, feet.y + centreHeight, feet.z));
    }
};

void hordeRaw(benchmark::State& state, int count) {
    // The host only builds the mesh and reads the template's sizes; none of it runs in the frame.
    GameLevel level;
    std::string error;
    TemplateRef ghoul = level.library.templateNamed(kTemplates[0], &error);
    if (!ghoul || !level.nav.build()) {
        state.SkipWithError("no template or no navigation mesh");
        return;
    }
    SceneObject* sample = ghoul->instantiate(level.host, glm::vec3(0), glm::quat(1, 0, 0, 0));
    const auto* agentShape = sample->getComponent<NavMeshAgent>();
    const auto* body = sample->getComponent<CapsuleCollider>();
    const auto* mover = sample->getComponent<ai::MovementController>();
    if (!agentShape || !body) {
        state.SkipWithError("the zombie template has no agent or capsule");
        return;
    }
    const std::vector<glm::vec3> spawns = spawnPoints(count, graveyard());
    BulletGraveyard bullet(spawns, body->radius, body->height, body->centre.y);

    dtCrowdAgentParams params{};
    params.radius = agentShape->radius;
    params.height = agentShape->height;
    params.maxAcceleration = agentShape->acceleration;
    params.maxSpeed = mover ? mover->movementSpeed : agentShape->speed;
    dtCrowd* crowd = chase::directCrowd(level.nav, spawns, params);
    const dtQueryFilter filter;
    const int perFrame = level.nav.builtSettings().pathRequestsPerFrame;
    int next = 0;
    int sightings = 0;
    double time = 0;
    auto frame = [&] {
        gPlayer = playerAt(time);
        for (int i = 0; i < count; ++i) {
            const float* p = crowd->getAgent(i)->npos;
            bullet.motions[static_cast<std::size_t>(i)]->setWorldTransform(bullet.pose({p[0], p[1], p[2]}));
        }
        bullet.world.stepSimulation(static_cast<btScalar>(kFrameSeconds), 0);
        for (int i = 0; i < count; ++i) {
            const dtCrowdAgent* agent = crowd->getAgent(i);
            const glm::vec3 eyes{agent->npos[0], agent->npos[1] + kEyeHeight, agent->npos[2]};
            const glm::vec3 target = gPlayer + glm::vec3(0, 0.9f, 0);
            const glm::vec3 nearest =
                glm::clamp(eyes, gPlayer - glm::vec3(0.4f, 0, 0.4f), gPlayer + glm::vec3(0.4f, 1.8f, 0.4f));
            if (glm::distance(nearest, eyes) > kSightRange) continue;
            const glm::vec3 dir = glm::normalize(target - eyes);
            glm::vec3 forward{agent->vel[0], 0, agent->vel[2]};
            forward = glm::length(forward) > 0.1f ? glm::normalize(forward) : dir;
            if (glm::degrees(std::acos(std::clamp(glm::dot(dir, forward), -1.0f, 1.0f))) >= kHalfCone)
                continue;
            const btVector3 from = detail::toBt(eyes);
            const btVector3 to = from + detail::toBt(dir) * kSightRange;
            btCollisionWorld::ClosestRayResultCallback ray(from, to);
            bullet.world.rayTest(from, to, ray);
            sightings += ray.hasHit();
        }
        dtPolyRef poly = 0;
        float onMesh[3];
        crowd->getNavMeshQuery()->findNearestPoly(&gPlayer.x, chase::kSearchExtents, &filter, &poly, onMesh);
        for (int i = 0; i < perFrame; ++i, next = (next + 1) % count)
            crowd->requestMoveTarget(next, poly, onMesh);
        crowd->update(static_cast<float>(kFrameSeconds), nullptr);
        time += kFrameSeconds;
    };
    for (int i = 0; i < kWarmUpFrames; ++i) frame();
    const std::uint64_t before = allocationCount();
    for (auto _ : state) frame();
    benchmark::DoNotOptimize(sightings);
    reportAllocations(state, before);
    reportPerItem(state, "time_per_object", count);
    dtFreeCrowd(crowd);
}

}  // namespace

// Registered by hand: an argument would add "/100" to the name and hide the group from the ratios.
const bool gZombieHordeRegistered = [] {
    for (int count : {100, 200, 500, 1000, 2000}) {
        const std::string group = "Horde.Zombies" + std::to_string(count);
        benchmark::RegisterBenchmark((group + "/game").c_str(),
                                     [count](benchmark::State& s) { hordeGame(s, count); })
            ->Iterations(kTimedFrames)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark((group + "/baseline_raw").c_str(),
                                     [count](benchmark::State& s) { hordeRaw(s, count); })
            ->Iterations(kTimedFrames)
            ->Unit(benchmark::kMillisecond);
    }
    return true;
}();

}  // namespace gm::bench
