/*
 * Advances the tick counters once per frame and pays scaled time out as fixed steps. Call
 * beginFrame first, then beginFixedStep until it returns false, with endFixedStep after each step
 * so that time() returns to frame time.
 */
#include "host/core/Clock.h"

#include <cmath>

namespace gm {

std::int64_t secondsToTicks(double seconds) {
    // NaN and minus infinity become 0; plus infinity becomes half the maximum, leaving headroom
    // for adding to it.
    if (!std::isfinite(seconds)) return seconds > 0 ? INT64_MAX / 2 : 0;
    return std::llround(seconds * kTicksPerSecond);
}

bool Clock::setTimeScale(double scale) {
    if (!std::isfinite(scale) || scale < 0) return false;
    timeScale_ = scale;
    return true;
}

std::chrono::system_clock::time_point Clock::wallClockNow() const {
    return wallClock_ ? wallClock_() : std::chrono::system_clock::now();
}

std::tm Clock::localTime() const {
    std::time_t t = std::chrono::system_clock::to_time_t(wallClockNow());
    std::tm out{};
    localtime_r(&t, &out);
    return out;
}

void Clock::beginFrame(double unscaledDeltaSeconds) {
    unscaledDelta_ = std::max<std::int64_t>(0, secondsToTicks(unscaledDeltaSeconds));
    gameDelta_ = std::llround(static_cast<double>(unscaledDelta_) * timeScale_);
    unscaledTicks_ += unscaledDelta_;
    gameTicks_ += gameDelta_;
    // A 0.05 s frame at scale 0.5 adds 25000 ticks: one step runs and 5000 wait for later frames.
    fixedBacklog_ += gameDelta_;
    fixedStepsThisFrame_ = 0;
}

bool Clock::beginFixedStep() {
    if (fixedBacklog_ < kFixedTicks) return false;
    if (fixedStepsThisFrame_ == kMaxFixedStepsPerFrame) {
        // Drops whole overdue steps but keeps the fraction of one.
        fixedBacklog_ %= kFixedTicks;
        return false;
    }
    fixedBacklog_ -= kFixedTicks;
    fixedTicks_ += kFixedTicks;
    ++fixedStepsThisFrame_;
    inFixedStep_ = true;
    return true;
}

}  // namespace gm
