#pragma once
// Removes its object deadTime game seconds after the object is created: a short-lived effect
// (smoke, sparks) that cleans up after itself. Paused game time holds the count; an object loaded
// hidden starts counting when first shown.

#include "host/core/Register.h"

class FTEM_DeadTime : public gm::Component {
    GM_COMPONENT(FTEM_DeadTime)
public:
    float deadTime = 0;  // game seconds (>= 0; less, or not a number, counts as 0)

protected:
    void onCreate() override;
};
