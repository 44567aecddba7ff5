// What a frame costs for components that have work every frame, and that those without any cost
// nothing. Every figure is one Host::frame(0.02): one fixed step and every pass of the frame.
//
// Frame.Update: 10,000 objects whose one component overrides only onUpdate, against the same virtual
// call made by a plain loop, once over objects of its own (compact, the ideal) and once over the
// host's own components (same memory, so what is left is the host's overhead).
//
// Frame.NoHooks: 10,000 objects whose components override no per-frame hook, and 10,000 inactive
// objects with an updating component, against a host without any object.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "host/core/Host.h"
#include "host/core/Register.h"

namespace gm::bench {

namespace {

constexpr int kObjects = 10'000;
constexpr double kFrameSeconds = 0.02;

class Ticker : public Component {
    GM_COMPONENT(Ticker)
public:
    std::int64_t ticks = 0;

protected:
    void onUpdate() override { ++ticks; }
};
GM_REGISTER(Ticker, "Bench.Ticker", Component) {}

// Reached only by name; the host must never visit it per frame.
class Idler : public Component {
    GM_COMPONENT(Idler)
public:
    std::int64_t wakes = 0;
    void Wake() { ++wakes; }
};
GM_REGISTER(Idler, "Bench.Idler", Component) {
    t.method<&Idler::Wake>("Wake");
}

// Calls the host's own hook on a component, exactly as the update pass does. The pointer to the
// protected hook can only be formed inside a derived class.
struct HookCaller : Component {
    static constexpr void (Component::*kUpdate)() = &HookCaller::onUpdate;
};

struct PlainUpdatable {
    virtual ~PlainUpdatable() = default;
    virtual void update() = 0;
};
struct PlainTicker final : PlainUpdatable {
    std::int64_t ticks = 0;
    void update() override { ++ticks; }
};

template <class T>
std::vector<T*> populate(Host& host, bool active) {
    std::vector<T*> out;
    out.reserve(kObjects);
    for (int i = 0; i < kObjects; ++i)
        out.push_back(host.createObject("Object" + std::to_string(i), nullptr, active)->addComponent<T>());
    return out;
}

template <class T>
bool allTicked(const std::vector<T*>& tickers, std::int64_t times) {
    return std::all_of(tickers.begin(), tickers.end(), [&](const T* t) { return t->ticks == times; });
}

// Frames of the host, after one warm-up frame that starts the components and settles the passes.
void runFrames(benchmark::State& state, Host& host) {
    host.frame(kFrameSeconds);
    const std::uint64_t before = allocationCount();
    for (auto _ : state) host.frame(kFrameSeconds);
    reportAllocations(state, before);
}

void updateHost(benchmark::State& state) {
    Host host;
    const std::vector<Ticker*> tickers = populate<Ticker>(host, true);
    runFrames(state, host);
    reportPerItem(state, "time_per_object", kObjects);
    if (!allTicked(tickers, state.iterations() + 1))
        state.SkipWithError("every ticker must update once a frame");
}

void updatePlainLoop(benchmark::State& state) {
    std::vector<std::unique_ptr<PlainUpdatable>> owned;
    std::vector<PlainUpdatable*> items;
    for (int i = 0; i < kObjects; ++i) {
        owned.push_back(std::make_unique<PlainTicker>());
        items.push_back(owned.back().get());
    }
    const std::uint64_t before = allocationCount();
    for (auto _ : state) {
        for (PlainUpdatable* p : items) p->update();
        benchmark::ClobberMemory();
    }
    reportAllocations(state, before);
    reportPerItem(state, "time_per_object", kObjects);
}

void updateSameComponents(benchmark::State& state) {
    Host host;
    const std::vector<Ticker*> tickers = populate<Ticker>(host, true);
    const std::vector<Component*> items(tickers.begin(), tickers.end());
    const std::uint64_t before = allocationCount();
    for (auto _ : state) {
        for (Component* c : items) (c->*HookCaller::kUpdate)();
        benchmark::ClobberMemory();
    }
    reportAllocations(state, before);
    reportPerItem(state, "time_per_object", kObjects);
    if (!allTicked(tickers, state.iterations())) state.SkipWithError("every ticker must update once a loop");
}

void idleComponents(benchmark::State& state) {
    Host host;
    populate<Idler>(host, true);
    runFrames(state, host);
    reportPerItem(state, "time_per_object", kObjects);
}

void inactiveUpdaters(benchmark::State& state) {
    Host host;
    const std::vector<Ticker*> tickers = populate<Ticker>(host, false);
    runFrames(state, host);
    reportPerItem(state, "time_per_object", kObjects);
    if (!allTicked(tickers, 0)) state.SkipWithError("an inactive object must not update");
}

void emptyHost(benchmark::State& state) {
    Host host;
    runFrames(state, host);
}

BENCHMARK(updateHost)->Name("Frame.Update/host")->Unit(benchmark::kMicrosecond);
BENCHMARK(updatePlainLoop)->Name("Frame.Update/baseline_plain_loop")->Unit(benchmark::kMicrosecond);
BENCHMARK(updateSameComponents)->Name("Frame.Update/baseline_same_components")->Unit(benchmark::kMicrosecond);
BENCHMARK(idleComponents)->Name("Frame.NoHooks/idle_components")->Unit(benchmark::kMicrosecond);
BENCHMARK(inactiveUpdaters)->Name("Frame.NoHooks/inactive_updaters")->Unit(benchmark::kMicrosecond);
BENCHMARK(emptyHost)->Name("Frame.NoHooks/baseline_empty_host")->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace gm::bench
