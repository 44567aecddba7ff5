/*
 * Turns the object each frame by speed times unscaled frame time while a direction flag is set.
 */
#include "menus/RotateObject.h"

#include "host/core/Clock.h"
#include "host/core/Host.h"
#include "host/core/Transform.h"

void RotateObject::onUpdate() {
    const auto dt = static_cast<float>(host().clock().unscaledDeltaTime());
    if (Clockwise) transform().rotate(glm::vec3(0, kClockwiseDegreesPerSecond * dt, 0));
    // With both flags set the turns add up: over 0.1 s, 5 and -25 degrees leave a net turn of -20.
    if (Counterclockwise) transform().rotate(glm::vec3(0, -kCounterclockwiseDegreesPerSecond * dt, 0));
}

GM_REGISTER(RotateObject, "RotateObject", gm::Component) {
    t.field<&RotateObject::Clockwise>("Clockwise");
    t.field<&RotateObject::Counterclockwise>("Counterclockwise");
    t.method<&RotateObject::TurnRight>("TurnRight");
    t.method<&RotateObject::TurnLeft>("TurnLeft");
    t.method<&RotateObject::StopTurning>("StopTurning");
}
