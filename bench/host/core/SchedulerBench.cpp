// What delayed calls cost when many are pending: a horde's worth of repeating calls must not make
// cancelling one component's calls, or a frame, any dearer.
//
// Invoke.Cancel: one component schedules a call and cancels it again (by name, or all of its calls)
// while 10,000 calls of 10,000 other components wait, against the same with nothing else pending,
// and against one pass over 10,000 pending calls: what a cancel that looks through the whole queue
// would pay at least.
//
// Invoke.Frame: one Host::frame(0.02) with 10,000 calls waiting (none due), and with 100 repeating
// calls due every frame among them, against an empty host and the 100 repeating calls alone.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "host/core/Host.h"
#include "host/core/Register.h"

namespace gm::bench {

namespace {

constexpr int kOthers = 10'000;
constexpr int kRepeating = 100;
constexpr double kFrameSeconds = 0.02;

const Name kWake{"Wake"};
const Name kTick{"Tick"};

class Sleeper : public Component {
    GM_COMPONENT(Sleeper)
public:
    std::int64_t wakes = 0;
    std::int64_t ticks = 0;
    void Wake() { ++wakes; }
    void Tick() { ++ticks; }
};
GM_REGISTER(Sleeper, "Bench.Sleeper", Component) {
    t.method<&Sleeper::Wake>("Wake");
    t.method<&Sleeper::Tick>("Tick");
}

Sleeper& addSleeper(Host& host, const std::string& name) {
    return *host.createObject(name)->addComponent<Sleeper>();
}

// Each of `count` components waits for one call, due at 10^7 s plus up to 1,000 s (about four
// months: none comes due however many frames a benchmark runs), in no order of scheduling. The
// target's call (1 s) is earlier than all of them: it climbs to the front of the queue and leaves
// from there, the longest way through it.
void addWaitingCalls(Host& host, int count) {
    std::uint32_t seed = 2024;
    for (int i = 0; i < count; ++i) {
        seed = seed * 1664525u + 1013904223u;
        addSleeper(host, "Waiting" + std::to_string(i)).invoke(kWake, 1e7 + (seed >> 8) % 1000);
    }
}

enum class Cancel { ByName, All };

void cancelAmong(benchmark::State& state, int others, Cancel how) {
    Host host;
    addWaitingCalls(host, others);
    Sleeper& target = addSleeper(host, "Target");
    auto once = [&] {
        target.invoke(kWake, 1.0);
        if (how == Cancel::ByName) {
            target.cancelInvoke(kWake);
        } else {
            target.cancelInvoke();
        }
    };
    once();  // the queue's lists have room from here on
    const std::uint64_t before = allocationCount();
    for (auto _ : state) once();
    reportAllocations(state, before);
    if (target.isInvoking(kWake) || host.scheduler().pendingCalls() != static_cast<std::size_t>(others))
        state.SkipWithError("the target's call must be gone and every other call still pending");
}

void cancelByNameAmongOthers(benchmark::State& state) {
    cancelAmong(state, kOthers, Cancel::ByName);
}
void cancelAllAmongOthers(benchmark::State& state) {
    cancelAmong(state, kOthers, Cancel::All);
}
void cancelAlone(benchmark::State& state) {
    cancelAmong(state, 0, Cancel::ByName);
}

// One pass over 10,000 pending calls looking for the target's: the least a cancel without an index
// pays, whatever it then does with what it finds.
void scanPendingCalls(benchmark::State& state) {
    struct Pending {
        HandleId target;
        Name method;
        std::int64_t due;
        bool cancelled;
    };
    std::vector<Pending> calls;
    for (int i = 0; i < kOthers; ++i)
        calls.push_back({HandleId{static_cast<std::uint32_t>(i), 1}, kWake, 100 + i, false});
    const HandleId target{static_cast<std::uint32_t>(kOthers), 1};
    const std::uint64_t before = allocationCount();
    for (auto _ : state) {
        for (Pending& c : calls)
            if (c.method == kWake && c.target == target) c.cancelled = true;
        benchmark::ClobberMemory();
    }
    reportAllocations(state, before);
}

void runFrames(benchmark::State& state, Host& host) {
    host.frame(kFrameSeconds);  // starts the components, sizes the pass lists
    const std::uint64_t before = allocationCount();
    for (auto _ : state) host.frame(kFrameSeconds);
    reportAllocations(state, before);
}

void framesWithRepeating(benchmark::State& state, int waiting) {
    Host host;
    addWaitingCalls(host, waiting);
    std::vector<Sleeper*> tickers;
    for (int i = 0; i < kRepeating; ++i) {
        tickers.push_back(&addSleeper(host, "Ticker" + std::to_string(i)));
        tickers.back()->invokeRepeating(kTick, kFrameSeconds, kFrameSeconds);
    }
    runFrames(state, host);
    for (const Sleeper* t : tickers)
        if (t->ticks != state.iterations() + 1)
            return state.SkipWithError("every repeating call runs once a frame");
}

void pendingFrame(benchmark::State& state) {
    Host host;
    addWaitingCalls(host, kOthers);
    runFrames(state, host);
    if (host.scheduler().pendingCalls() != kOthers) state.SkipWithError("no waiting call may run or vanish");
}

void repeatingAmongOthers(benchmark::State& state) {
    framesWithRepeating(state, kOthers);
}
void repeatingAlone(benchmark::State& state) {
    framesWithRepeating(state, 0);
}

void emptyHost(benchmark::State& state) {
    Host host;
    runFrames(state, host);
}

BENCHMARK(cancelByNameAmongOthers)->Name("Invoke.Cancel/by_name_among_10000");
BENCHMARK(cancelAllAmongOthers)->Name("Invoke.Cancel/all_among_10000");
BENCHMARK(cancelAlone)->Name("Invoke.Cancel/baseline_alone");
BENCHMARK(scanPendingCalls)->Name("Invoke.Cancel/baseline_scan_10000");
BENCHMARK(pendingFrame)->Name("Invoke.Frame/pending_10000")->Unit(benchmark::kMicrosecond);
BENCHMARK(repeatingAmongOthers)
    ->Name("Invoke.Frame/repeating_100_among_10000")
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(emptyHost)->Name("Invoke.Frame/baseline_empty_host")->Unit(benchmark::kMicrosecond);
BENCHMARK(repeatingAlone)->Name("Invoke.Frame/baseline_repeating_100_alone")->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace gm::bench
