// What the player costs a frame: the body and view (FirstPersonController on its character
// controller), the twelve guns with their weapon controls and sway, the touch relay and the sniper
// zoom, as the Player template carries them. Every figure is one Host::frame(0.02): one fixed step
// and every pass of the frame, with the physics, input and (silent) audio systems running.
//
// Frame.Player:
//   walking_looking_firing  the player in play walks a circle (stick forward, view turning) with the
//                           trigger held: moves, look updates, footsteps, head bob, shots and reloads
//   standing                the same player at rest, nothing pressed
//   baseline_empty_frame    the same host, systems and floor without the player

#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "BenchSupport.h"
#include "LevelSupport.h"
#include "core/GetReferences.h"
#include "host/audio/Audio.h"
#include "host/core/Host.h"
#include "host/input/Input.h"
#include "host/level/LevelLibrary.h"
#include "host/level/Template.h"
#include "host/physics/BoxCollider.h"
#include "host/physics/PhysicsWorld.h"
#include "menus/MyPauseMenu.h"

namespace gm::bench {

namespace {

constexpr double kFrameSeconds = 0.02;
constexpr int kWarmUpFrames = 100;

struct PlayerLevel {
    CapturingLogSink sink;
    Host host{capturedLog(sink)};
    LevelLibrary library{GRAVEMOOR_SOURCE_ASSETS};
    PhysicsWorld physics{host};
    Input input{host};
    Audio audio{host, silentAudio(library)};
    SceneObject* player = nullptr;

    explicit PlayerLevel(bool withPlayer) {
        SceneObject* floor = host.createObject("Floor");
        floor->transform().setPosition({0, -0.5f, 0});
        floor->addComponent<BoxCollider>()->size = {200, 1, 200};
        // The pause menu says a run is under way, so the controller walks and looks.
        SceneObject* hud = host.createObject("HUD");
        hud->addComponent<MyPauseMenu>()->gamestarted = true;
        GetReferences::TheCanvas = hud->ref();
        if (!withPlayer) return;
        std::string error;
        TemplateRef t = library.templateNamed("Player", &error);
        if (!t) return;
        player = t->instantiateAll(host).front();
        GetReferences::Player = player->ref();
        SceneObject* eye = player->findChild("PlayerController");
        GetReferences::PlayerController = eye->ref();
        GetReferences::M9 = eye->findChild("M9")->ref();
    }
    ~PlayerLevel() {
        for (ObjectRef* slot : {&GetReferences::TheCanvas, &GetReferences::Player,
                                &GetReferences::PlayerController, &GetReferences::M9})
            *slot = {};
    }
};

void frames(benchmark::State& state, bool withPlayer, bool active) {
    PlayerLevel level(withPlayer);
    if (withPlayer && !level.player) {
        state.SkipWithError("the Player template did not load");
        return;
    }
    if (active) {
        level.input.setVirtualAxis("Vertical", 1);
        level.input.setVirtualAxis("Mouse X", 0.5f);  // a circle of about 18 m across at walking pace
        level.input.pressVirtualButton("Fire1");
    }
    for (int i = 0; i < kWarmUpFrames; ++i) level.host.frame(kFrameSeconds);
    if (withPlayer && active && glm::length(level.player->transform().position()) < 1) {
        state.SkipWithError("the player did not walk");
        return;
    }
    const std::uint64_t before = allocationCount();
    for (auto _ : state) level.host.frame(kFrameSeconds);
    reportAllocations(state, before);
}

BENCHMARK_CAPTURE(frames, walking, true, true)
    ->Name("Frame.Player/walking_looking_firing")
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(frames, standing, true, false)
    ->Name("Frame.Player/standing")
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(frames, empty, false, false)
    ->Name("Frame.Player/baseline_empty_frame")
    ->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace gm::bench
