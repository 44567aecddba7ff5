#pragma once
// The two camera bobs of the first-person controller (plain helpers, not components).
//
// CurveControlledBob: while the player walks, the camera's local position swings sideways and up and
// down along a sine curve. The curve is sin(2π t / period) for t in [0, period); sideways it is scaled
// by horizontalRange, up and down by verticalRange, and the vertical swing runs through the curve
// verticalToHorizontalRatio times as fast (2: two dips per sideways swing, one per step). The cycle
// advances by speed × dt / stepInterval, so one period of the sideways swing spans `period` step
// intervals of distance.
//
// LerpControlledBob: on landing the camera dips by `amount` metres over `duration` seconds and comes
// back up over as long again.

#include <glm/vec3.hpp>

class CurveControlledBob {
public:
    struct Shape {
        float horizontalRange = 0.1f;  // metres
        float verticalRange = 0.1f;    // metres
        float period = 2;              // curve length, step intervals (> 0; otherwise no bob)
        float verticalToHorizontalRatio = 2;
    };

    // `origin` is the camera's resting local position; stepInterval is step-cycle distance.
    void setup(glm::vec3 origin, float stepInterval, Shape shape);
    // Advances by `speed` (units/s) over dt seconds and returns the camera's local position.
    glm::vec3 doHeadBob(float speed, float dt);

private:
    float curve(float t) const;

    glm::vec3 origin_{0};
    float interval_ = 1;
    Shape shape_;
    float cycleX_ = 0, cycleY_ = 0;
};

class LerpControlledBob {
public:
    float duration = 0.2f;  // seconds down, and as long back up
    float amount = 0.1f;    // metres

    void start();
    void advance(float dt);
    // How far the camera is down now, metres (0 at rest).
    float offset() const { return offset_; }

private:
    enum class Phase { Rest, Down, Up };
    Phase phase_ = Phase::Rest;
    float t_ = 0;
    float offset_ = 0;
};
