#pragma once
// A range of reals to draw a duration or a distance from, for the zombies' wandering and patrols.
// Draws come from the host's one seeded chance source, so a seeded run draws the same values.

#include "host/ai/RandomRange.h"

namespace gm {
class Chance;
}

class RandomVarianceFloat {
public:
    RandomVarianceFloat(float from, float to, gm::Chance& chance) : range_{from, to}, chance_(&chance) {}

    float from() const { return range_.from; }
    float to() const { return range_.to; }
    // `from` when both ends are equal (no draw is used up), else a uniform draw between them, both
    // ends included.
    float NextValue() const { return range_.nextValue(*chance_); }
    // The same draw rounded to `digits` decimal places (0..15), halves to even: 2.25 gives 2.2 at 1.
    float NextValue(int digits) const { return range_.nextValue(*chance_, digits); }

private:
    gm::ai::RandomRange range_;
    gm::Chance* chance_;
};
