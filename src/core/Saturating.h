#pragma once
// Sums of the game's 32-bit counters (score, coins, health, armour) stop at the limits instead of
// wrapping round to the other sign: level data and long runs may hold any value.

#include <cstdint>
#include <limits>

namespace game {

inline std::int32_t saturatingAdd(std::int32_t a, std::int32_t b) {
    const std::int64_t sum = static_cast<std::int64_t>(a) + b;
    if (sum > std::numeric_limits<std::int32_t>::max()) return std::numeric_limits<std::int32_t>::max();
    if (sum < std::numeric_limits<std::int32_t>::min()) return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(sum);
}

}  // namespace game
