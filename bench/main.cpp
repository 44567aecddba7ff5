// The benchmark program. Two things every benchmark shares live here:
//
//  - Heap allocation counting: every replaceable global operator new goes through one counter, so a
//    benchmark can report how many allocations its timed loop made ("allocs_per_op").
//  - Ratios: after the usual table, each figure is printed as a multiple of the baselines measured in
//    the same run. Benchmarks are named "Group/variant"; variants whose name starts with "baseline_"
//    are the group's baselines, and every other variant of the group is compared with each of them,
//    using the median time of the repetitions when there are several. Absolute times depend on the machine;
//    the ratios are what to compare between runs.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <new>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "BenchSupport.h"

namespace {

std::atomic<std::uint64_t> allocations{0};

void* allocate(std::size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}

void* allocateAligned(std::size_t size, std::align_val_t alignment) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    void* p = nullptr;
    const std::size_t align = std::max(static_cast<std::size_t>(alignment), sizeof(void*));
    if (posix_memalign(&p, align, size ? size : 1) == 0) return p;
    throw std::bad_alloc();
}

}  // namespace

// libstdc++'s nothrow forms call these, so they are counted too.
void* operator new(std::size_t size) {
    return allocate(size);
}
void* operator new[](std::size_t size) {
    return allocate(size);
}
void* operator new(std::size_t size, std::align_val_t alignment) {
    return allocateAligned(size, alignment);
}
void* operator new[](std::size_t size, std::align_val_t alignment) {
    return allocateAligned(size, alignment);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}

namespace gm::bench {

std::uint64_t allocationCount() {
    return allocations.load(std::memory_order_relaxed);
}

void reportAllocations(benchmark::State& state, std::uint64_t countBeforeLoop) {
    state.counters["allocs_per_op"] = benchmark::Counter(
        static_cast<double>(allocationCount() - countBeforeLoop), benchmark::Counter::kAvgIterations);
}

void reportPerItem(benchmark::State& state, const char* counterName, std::int64_t itemsPerIteration) {
    state.SetItemsProcessed(state.iterations() * itemsPerIteration);
    // An inverted rate: seconds per item, shown with its unit ("5.9ns").
    state.counters[counterName] =
        benchmark::Counter(static_cast<double>(itemsPerIteration),
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

namespace {

// The console table, then the ratio of every variant to each baseline of its group.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    using ConsoleReporter::ConsoleReporter;

    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.error_occurred) continue;
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            if (run.run_type != Run::RT_Iteration && !median) continue;
            const std::string& name = run.run_name.function_name;
            if (!timings_.count(name)) order_.push_back(name);
            Timing& t = timings_[name];
            const double seconds =
                run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
            if (median) {
                t.median = seconds;  // of the repetitions, when they were run
            } else {
                t.sum += seconds;
                ++t.runs;
            }
        }
    }

    void Finalize() override {
        std::size_t width = 0;
        for (const std::string& name : order_) width = std::max(width, name.size());
        bool heading = false;
        for (const std::string& name : order_) {
            const auto [group, variant] = split(name);
            if (isBaseline(variant)) continue;
            std::string line;
            for (const std::string& other : order_) {
                const auto [otherGroup, otherVariant] = split(other);
                if (otherGroup != group || !isBaseline(otherVariant)) continue;
                char buf[160];
                std::snprintf(buf, sizeof buf, "  %8.2fx %s", perIteration(name) / perIteration(other),
                              otherVariant.c_str());
                line += buf;
            }
            if (line.empty()) continue;
            if (!heading) {
                GetOutputStream() << "\nTime per iteration as a multiple of the baselines of the same run:\n";
                heading = true;
            }
            GetOutputStream() << name << std::string(width - name.size(), ' ') << line << "\n";
        }
        ConsoleReporter::Finalize();
    }

private:
    struct Timing {  // seconds per iteration
        double sum = 0;
        int runs = 0;
        double median = -1;
    };

    static bool isBaseline(const std::string& variant) { return variant.rfind("baseline_", 0) == 0; }
    static std::pair<std::string, std::string> split(const std::string& name) {
        const std::size_t slash = name.rfind('/');
        if (slash == std::string::npos) return {name, ""};
        return {name.substr(0, slash), name.substr(slash + 1)};
    }
    double perIteration(const std::string& name) const {
        const Timing& t = timings_.at(name);
        return t.median >= 0 ? t.median : t.sum / t.runs;
    }

    std::map<std::string, Timing> timings_;
    std::vector<std::string> order_;  // first seen first
};

}  // namespace
}  // namespace gm::bench

// BENCHMARK_MAIN(), with the ratio reporter as the display (so --benchmark_format does not apply to it;
// machine-readable output goes through --benchmark_out=<file> --benchmark_out_format=json).
int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    gm::bench::RatioReporter reporter(isatty(STDOUT_FILENO) ? benchmark::ConsoleReporter::OO_Color
                                                            : benchmark::ConsoleReporter::OO_None);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
