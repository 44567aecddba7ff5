#pragma once
// A one-use trap: the first live zombie (tag "Ghoul") it touches loses 50 health (so one at 50 or
// less dies) and the trap is gone. Anything else that touches it is ignored, and so is a collider
// tagged "Ghoul" with no zombie's damage receiver on it or above it.

#include "host/core/Register.h"

class OnContactDisable : public gm::Component {
    GM_COMPONENT(OnContactDisable)
public:
    static constexpr float kDamage = 50;  // health points off the zombie

protected:
    void onCollisionEnter(const gm::Collision& collision) override;
};
