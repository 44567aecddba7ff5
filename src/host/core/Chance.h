#pragma once
// The one seedable source of chance. Every draw is uniform over an inclusive range. The generator
// (xoshiro256**) and the mapping to ranges are the host's own, so a seed gives the same draws on
// every machine and standard library: replays and tests depend on that.

#include <cstdint>
#include <deque>
#include <initializer_list>

namespace gm {

class Chance {
public:
    explicit Chance(std::uint64_t seed = 0) { reseed(seed); }
    void reseed(std::uint64_t seed);

    // A whole number in [minInclusive, maxInclusive]; the bounds may come in either order.
    std::int32_t range(std::int32_t minInclusive, std::int32_t maxInclusive);
    // A real in [minInclusive, maxInclusive]; both ends can be drawn.
    float range(float minInclusive, float maxInclusive);
    double value01();  // [0, 1]

    // Tests: the next draws return these values in order (clamped into the range asked for),
    // before the generator is used again.
    void force(std::initializer_list<double> values) { forced_.insert(forced_.end(), values); }
    std::size_t forcedLeft() const { return forced_.size(); }

private:
    std::uint64_t next();
    std::uint64_t below(std::uint64_t bound);  // uniform in [0, bound)
    std::uint64_t s_[4];
    std::deque<double> forced_;
};

}  // namespace gm
