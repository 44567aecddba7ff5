#pragma once

// Requests per sender address: a bucket of `burst` requests per address, refilled at `perSecond`.
// The game's own client sends at most four requests in a burst and then waits, so a board answers
// a player's game at once while a script hammering it is turned away.

#include <chrono>
#include <mutex>
#include <string>
#include <unordered_map>

namespace gm::board {

struct RateLimit {
    double burst = 20;     // requests an idle address may send at once, >= 1
    double perSecond = 2;  // requests an address earns back each second, > 0
};

class RateLimiter {
public:
    using Clock = std::chrono::steady_clock;

    explicit RateLimiter(RateLimit limit);

    // True when `address` may make one more request at `now`; counts it.
    bool allow(const std::string& address, Clock::time_point now = Clock::now());

private:
    struct Bucket {
        double tokens;
        Clock::time_point updated;
    };
    // Past this many addresses, the full buckets (which behave as new ones) are dropped.
    static constexpr std::size_t kMaxAddresses = 10000;

    RateLimit limit_;
    std::mutex mutex_;
    std::unordered_map<std::string, Bucket> buckets_;
};

}  // namespace gm::board
