#pragma once
// Helpers every benchmark shares; defined in bench/main.cpp.

#include <benchmark/benchmark.h>

#include <cstdint>

namespace gm::bench {

// Heap allocations made by this process so far (every global operator new is counted).
std::uint64_t allocationCount();
// Sets the "allocs_per_op" counter from the count taken just before the timed loop.
void reportAllocations(benchmark::State& state, std::uint64_t countBeforeLoop);
// Sets `counterName` to the time per item, with `itemsPerIteration` items in each iteration.
void reportPerItem(benchmark::State& state, const char* counterName, std::int64_t itemsPerIteration);

}  // namespace gm::bench
