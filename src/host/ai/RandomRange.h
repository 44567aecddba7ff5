#pragma once
// A range of reals to draw from with the host's chance source (Host::chance()), for the timings and
// distances of the layer's behaviours.

namespace gm {
class Chance;
}

namespace gm::ai {

struct RandomRange {
    float from = 0;
    float to = 0;

    // `from` when both ends are equal (no draw is used up), else a uniform draw in the range, both
    // ends included; the ends may come in either order.
    float nextValue(Chance& chance) const;
    // The same draw rounded to `digits` decimal places (0..15), halves to even: 2.25 gives 2.2 at 1.
    float nextValue(Chance& chance, int digits) const;
};

}  // namespace gm::ai
