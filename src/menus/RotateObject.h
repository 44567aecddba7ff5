#pragma once
// A display model that turns about its own up axis while a left or right button is held (the
// buttons' pointer down and up bindings call the operations). Turning left is five times as fast
// as turning right; with both held both turns apply.
//
// It runs on the frame's unscaled time: the models stand on menu screens, which the game shows
// while paused (time scale 0), where game time would never turn them.

#include "host/core/Register.h"

class RotateObject : public gm::Component {
    GM_COMPONENT(RotateObject)
public:
    static constexpr float kClockwiseDegreesPerSecond = 50;
    static constexpr float kCounterclockwiseDegreesPerSecond = 250;

    bool Clockwise = false;
    bool Counterclockwise = false;

    void TurnRight() { Clockwise = true; }
    void TurnLeft() { Counterclockwise = true; }
    void StopTurning() { Clockwise = Counterclockwise = false; }

protected:
    void onUpdate() override;
};
