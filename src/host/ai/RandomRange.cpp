#include "host/ai/RandomRange.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "host/core/Chance.h"

namespace gm::ai {

float RandomRange::nextValue(Chance& chance) const {
    if (from == to) return from;
    return chance.range(from, to);
}

float RandomRange::nextValue(Chance& chance, int digits) const {
    assert(digits >= 0 && digits <= 15 && "round to 0..15 decimal places");
    digits = std::clamp(digits, 0, 15);
    const double scale = std::pow(10.0, digits);
    // nearbyint in the default rounding mode (the game never changes it) sends halves to even.
    return static_cast<float>(std::nearbyint(static_cast<double>(nextValue(chance)) * scale) / scale);
}

}  // namespace gm::ai
