// What spent shell casings cost a frame while they lie about: a long burst leaves hundreds of
// them, and a casing has work only when it strikes something. Every figure is one
// Host::frame(0.02): one fixed step and every pass of the frame.
//
// Frame.ShellCasings: 10,000 objects each with a BasicShellCasing (the game's casing, as its
// template carries it, without the physics body), against 10,000 objects whose component overrides
// no hook at all.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "BenchSupport.h"
#include "host/core/Host.h"
#include "host/core/Register.h"
#include "weapons/BasicShellCasing.h"

namespace gm::bench {

namespace {

constexpr int kCasings = 10'000;
constexpr double kFrameSeconds = 0.02;

// Overrides nothing: the floor for objects that are only there.
class Inert : public Component {
    GM_COMPONENT(Inert)
};
GM_REGISTER(Inert, "Bench.Inert", Component) {}

template <class T>
void frames(benchmark::State& state) {
    Host host;
    for (int i = 0; i < kCasings; ++i) host.createObject("Casing" + std::to_string(i))->addComponent<T>();
    host.frame(kFrameSeconds);  // the start pass, once
    const std::uint64_t before = allocationCount();
    for (auto _ : state) host.frame(kFrameSeconds);
    reportAllocations(state, before);
    reportPerItem(state, "time_per_object", kCasings);
}

BENCHMARK(frames<BasicShellCasing>)->Name("Frame.ShellCasings/casings")->Unit(benchmark::kMicrosecond);
BENCHMARK(frames<Inert>)->Name("Frame.ShellCasings/baseline_no_hooks")->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace gm::bench
