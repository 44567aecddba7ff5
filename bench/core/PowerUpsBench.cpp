// What power-ups cost a frame while they lie about. Money drops and health packs stay in the level
// once collected (one kill in ten leaves one), so a long run gathers hundreds; a waiting power-up
// measures the player's distance and turns its visual every frame. Every figure is one
// Host::frame(0.02): one fixed step and every pass of the frame.
//
// Frame.PowerUps: 10,000 power-ups collected (inert), 10,000 waiting out of the player's reach,
// against 10,000 objects whose component overrides no hook at all.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <type_traits>

#include "BenchSupport.h"
#include "core/GetReferences.h"
#include "core/Perks.h"
#include "host/core/Host.h"
#include "host/core/Register.h"

namespace gm::bench {

namespace {

constexpr int kPowerUps = 10'000;
constexpr double kFrameSeconds = 0.02;

class NoHooks : public Component {
    GM_COMPONENT(NoHooks)
};
GM_REGISTER(NoHooks, "Bench.PowerUpNoHooks", Component) {}

enum class State { Collected, Waiting };

template <class T, State kState>
void frames(benchmark::State& state) {
    Host host;
    SceneObject* player = host.createObject("Player");
    player->transform().setPosition({0, 0, -500});  // out of every power-up's reach
    GetReferences::Player = player;
    for (int i = 0; i < kPowerUps; ++i) {
        SceneObject* o = host.createObject("PowerUp" + std::to_string(i));
        o->transform().setPosition({static_cast<float>(i % 100), 0, static_cast<float>(i / 100)});
        T* component = o->addComponent<T>();
        if constexpr (std::is_same_v<T, Perks>) {
            component->iammoneydrop = kState == State::Waiting;
            component->moneydropobject = host.createObject("Coin", o);
        }
    }
    host.frame(kFrameSeconds);  // the start pass, once
    const std::uint64_t before = allocationCount();
    for (auto _ : state) host.frame(kFrameSeconds);
    reportAllocations(state, before);
    reportPerItem(state, "time_per_object", kPowerUps);
    GetReferences::Player = {};
}

BENCHMARK(frames<Perks, State::Collected>)->Name("Frame.PowerUps/collected")->Unit(benchmark::kMicrosecond);
BENCHMARK(frames<Perks, State::Waiting>)->Name("Frame.PowerUps/waiting")->Unit(benchmark::kMicrosecond);
BENCHMARK(frames<NoHooks, State::Collected>)
    ->Name("Frame.PowerUps/baseline_no_hooks")
    ->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace gm::bench
