/*
 * Computes the camera's walking position and landing dip; each class keeps its own phase, which
 * doHeadBob or advance moves on by dt.
 */
#include "player/HeadBob.h"

#include <algorithm>
#include <cmath>
#include <numbers>

void CurveControlledBob::setup(glm::vec3 origin, float stepInterval, Shape shape) {
    origin_ = origin;
    interval_ = stepInterval;
    shape_ = shape;
    cycleX_ = cycleY_ = 0;
}

float CurveControlledBob::curve(float t) const {
    return std::sin(2.0f * std::numbers::pi_v<float> * t / shape_.period);
}

glm::vec3 CurveControlledBob::doHeadBob(float speed, float dt) {
    if (!(shape_.period > 0) || !(interval_ > 0) || !std::isfinite(speed)) return origin_;
    const glm::vec3 at = origin_ + glm::vec3(curve(cycleX_) * shape_.horizontalRange,
                                             curve(cycleY_) * shape_.verticalRange, 0);
    // The position was sampled before this advance, so the first call after setup returns the
    // origin itself.
    const float advance = speed * dt / interval_;
    cycleX_ = std::fmod(cycleX_ + advance, shape_.period);
    cycleY_ = std::fmod(cycleY_ + advance * shape_.verticalToHorizontalRatio, shape_.period);
    return at;
}

void LerpControlledBob::start() {
    phase_ = Phase::Down;
    t_ = 0;
}

void LerpControlledBob::advance(float dt) {
    if (phase_ == Phase::Rest) return;
    if (!(duration > 0)) {
        phase_ = Phase::Rest;
        offset_ = 0;
        return;
    }
    // The offset uses the time before this step. With duration 0.2, amount 0.1 and steps of 0.1,
    // four calls after start leave 0, 0.05, 0.1 and 0.
    const float share = std::clamp(t_ / duration, 0.0f, 1.0f);
    offset_ = phase_ == Phase::Down ? amount * share : amount * (1 - share);
    t_ += dt;
    if (t_ < duration) return;
    t_ = 0;
    if (phase_ == Phase::Down) {
        phase_ = Phase::Up;
    } else {
        phase_ = Phase::Rest;
        offset_ = 0;
    }
}
