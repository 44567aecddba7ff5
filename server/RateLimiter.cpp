/*
 * Keeps a token bucket per address and refills it only when that address asks again, from the time
 * passed, so no timer is needed. One mutex guards all buckets.
 */
#include "RateLimiter.h"

#include <algorithm>
#include <cassert>

namespace gm::board {

RateLimiter::RateLimiter(RateLimit limit) : limit_(limit) {
    assert(limit.burst >= 1 && limit.perSecond > 0 && "RateLimit needs burst >= 1 and perSecond > 0");
    limit_.burst = std::max(limit_.burst, 1.0);
    // Written as a negation so that NaN is replaced too.
    if (!(limit_.perSecond > 0)) limit_.perSecond = 1;
}

bool RateLimiter::allow(const std::string& address, Clock::time_point now) {
    std::lock_guard lock(mutex_);
    const auto refilled = [&](const Bucket& b) {
        const double seconds = std::chrono::duration<double>(now - b.updated).count();
        // With burst 20 and 2 per second, 5 tokens become 11 after 3 seconds. A `now` earlier than
        // `updated` adds nothing.
        return std::min(limit_.burst, b.tokens + std::max(seconds, 0.0) * limit_.perSecond);
    };
    if (buckets_.size() >= kMaxAddresses && !buckets_.count(address)) {
        std::erase_if(buckets_, [&](const auto& item) { return refilled(item.second) >= limit_.burst; });
        if (buckets_.size() >= kMaxAddresses) buckets_.clear();  // bounded memory beats a perfect count
    }
    auto [it, fresh] = buckets_.try_emplace(address, Bucket{limit_.burst, now});
    Bucket& bucket = it->second;
    bucket.tokens = refilled(bucket);
    bucket.updated = now;
    if (bucket.tokens < 1) return false;
    bucket.tokens -= 1;
    return true;
}

}  // namespace gm::board
