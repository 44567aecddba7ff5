// What a running chainsaw costs a frame with a crowd in its blade: the shipped ChainSaw template
// (blade volume, cycle, scrolling chain, blood from the HitBlood template) on a player at eye height,
// with twenty zombie bodies in the blade. Every figure is one Host::frame(0.02): one fixed step (the
// blade's contacts, the blood) and every pass of the frame, with the physics system running.
//
// The bodies are the zombie templates' (a 0.35 x 1.9 m capsule on a kinematic RigidBody, tag "Ghoul",
// layer Map) without their damage receiver: the saw's attack window would otherwise end the hold
// at once, and the blood of zombies held in the blade is what is measured.
//
// Frame.ChainSaw:
//   running_20_in_blade    the saw running, the twenty bodies in the blade
//   baseline_idle_20       the same scene with the saw idle (the trigger still reports every body)
//   baseline_running_alone the saw running, the twenty bodies 10 m away

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "BenchSupport.h"
#include "LevelSupport.h"
#include "host/audio/Audio.h"
#include "host/core/Host.h"
#include "host/level/LevelLibrary.h"
#include "host/level/Template.h"
#include "host/physics/CapsuleCollider.h"
#include "host/physics/PhysicsWorld.h"
#include "host/physics/RigidBody.h"
#include "host/render/TextureLibrary.h"
#include "weapons/ChainSaw.h"

namespace gm::bench {

namespace {

constexpr double kFrameSeconds = 0.02;
constexpr int kZombies = 20;
// Two seconds: the blood made in the first half second has been destroyed again (HitBlood lives
// 0.5 s), so the timed frames see as much blood going as coming.
constexpr int kWarmUpFrames = 100;

struct SawLevel {
    CapturingLogSink sink;
    Host host{capturedLog(sink)};
    LevelLibrary library{GRAVEMOOR_SOURCE_ASSETS};
    PhysicsWorld physics{host};
    Audio audio{host, silentAudio(library)};  // makes the game's sounds known to the level data
    ChainSaw* saw = nullptr;
    std::string error;

    SawLevel(bool running, bool inBlade) {
        SceneObject* player = host.createObject("Player");
        SceneObject* eye = host.createObject("PlayerController", player);
        eye->transform().setLocalPosition({0, 1.6f, 0});
        TextureLibrary::registerWith(library);
        TemplateRef t = library.templateNamed("ChainSaw", &error);
        if (!t) return;
        SceneObject* sawObject = t->instantiateAll(host, eye).front();
        sawObject->setActive(true);
        saw = sawObject->getComponent<ChainSaw>();
        // Spread over the blade's far half, where zombies stand to strike: 1.1 to 1.5 m ahead.
        for (int i = 0; i < kZombies; ++i) {
            SceneObject* z = host.createObject("Zombie" + std::to_string(i));
            z->setTag("Ghoul");
            z->setLayer(8);
            const float across = 0.04f * static_cast<float>(i % 5) - 0.08f;
            const float ahead = 1.1f + 0.1f * static_cast<float>(i / 5);
            z->transform().setPosition({0.16f + across + (inBlade ? 0 : 10), 0, ahead});
            auto* body = z->addComponent<RigidBody>();
            body->isKinematic = true;
            auto* capsule = z->addComponent<CapsuleCollider>();
            capsule->radius = 0.35f;
            capsule->height = 1.9f;
            capsule->centre = {0, 0.95f, 0};
        }
        host.frame(kFrameSeconds);
        if (saw && running) saw->ChainSawOn();
    }
};

void frames(benchmark::State& state, bool running, bool inBlade) {
    SawLevel level(running, inBlade);
    if (!level.saw) {
        state.SkipWithError(("the ChainSaw template did not load: " + level.error).c_str());
        return;
    }
    for (int i = 0; i < kWarmUpFrames; ++i) level.host.frame(kFrameSeconds);
    if (level.saw->inrange != inBlade) {
        state.SkipWithError(inBlade ? "the bodies are not in the blade" : "a body reached the blade");
        return;
    }
    const std::uint64_t before = allocationCount();
    std::size_t objects = 0;
    for (auto _ : state) {
        level.host.frame(kFrameSeconds);
        objects += level.host.objectCount();
    }
    reportAllocations(state, before);
    state.counters["objects"] =
        benchmark::Counter(static_cast<double>(objects), benchmark::Counter::kAvgIterations);
}

BENCHMARK_CAPTURE(frames, running, true, true)
    ->Name("Frame.ChainSaw/running_20_in_blade")
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(frames, idle, false, true)
    ->Name("Frame.ChainSaw/baseline_idle_20")
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(frames, alone, true, false)
    ->Name("Frame.ChainSaw/baseline_running_alone")
    ->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace gm::bench
