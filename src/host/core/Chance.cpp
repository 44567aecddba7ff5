/*
 * Turns a seed into a repeatable stream of 64-bit words and maps those to integers and reals. Each
 * public draw takes a forced value first and reaches the generator only when that queue is empty.
 * Changing how many words a draw consumes shifts all later draws of a seed.
 */
#include "host/core/Chance.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace gm {
namespace {
// Advances x through the reference, so the four calls in reseed see different inputs and cannot
// all return 0, a state the generator could never leave.
std::uint64_t splitMix(std::uint64_t& x) {
    std::uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}
// k must stay within 1 to 63, as a shift by 64 is undefined.
std::uint64_t rotl(std::uint64_t x, int k) {
    return (x << k) | (x >> (64 - k));
}
}  // namespace

void Chance::reseed(std::uint64_t seed) {
    for (auto& s : s_) s = splitMix(seed);
    forced_.clear();
}

std::uint64_t Chance::next() {
    const std::uint64_t result = rotl(s_[1] * 5, 7) * 9;
    // Saved before s_[1] is overwritten; the order of the steps below defines the sequence.
    const std::uint64_t t = s_[1] << 17;
    s_[2] ^= s_[0];
    s_[3] ^= s_[1];
    s_[1] ^= s_[2];
    s_[0] ^= s_[3];
    s_[2] ^= t;
    s_[3] = rotl(s_[3], 45);
    return result;
}

// bound must not be 0. For bound 6 the limit is 2^64 - 4, a multiple of 6, so the top four words
// are redrawn.
std::uint64_t Chance::below(std::uint64_t bound) {
    // Rejection keeps every outcome equally likely.
    const std::uint64_t limit = UINT64_MAX - UINT64_MAX % bound;
    std::uint64_t x;
    do x = next();
    while (x >= limit);
    return x % bound;
}

std::int32_t Chance::range(std::int32_t minInclusive, std::int32_t maxInclusive) {
    if (minInclusive > maxInclusive) std::swap(minInclusive, maxInclusive);
    if (!forced_.empty()) {
        double v = forced_.front();
        forced_.pop_front();
        return std::clamp(static_cast<std::int32_t>(std::lround(v)), minInclusive, maxInclusive);
    }
    // Computed in 64 bits because the full int32 range has 2^32 values. For -2 to 3 the span is 6,
    // and below gives offsets 0 to 5.
    const std::uint64_t span =
        static_cast<std::uint64_t>(static_cast<std::int64_t>(maxInclusive) - minInclusive) + 1;
    return static_cast<std::int32_t>(minInclusive + static_cast<std::int64_t>(below(span)));
}

double Chance::value01() {
    if (!forced_.empty()) {
        double v = forced_.front();
        forced_.pop_front();
        return std::clamp(v, 0.0, 1.0);
    }
    // 53 random bits over 2^53 - 1 steps: 0 and 1 are both reachable.
    return static_cast<double>(next() >> 11) / static_cast<double>((1ull << 53) - 1);
}

float Chance::range(float minInclusive, float maxInclusive) {
    if (minInclusive > maxInclusive) std::swap(minInclusive, maxInclusive);
    if (!forced_.empty()) {
        double v = forced_.front();
        forced_.pop_front();
        return std::clamp(static_cast<float>(v), minInclusive, maxInclusive);
    }
    const double u = value01();
    // Rounding to float can land just outside the bounds, hence the clamp.
    return std::clamp(
        static_cast<float>(minInclusive + (static_cast<double>(maxInclusive) - minInclusive) * u),
        minInclusive, maxInclusive);
}

}  // namespace gm
