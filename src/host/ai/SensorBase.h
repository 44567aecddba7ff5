#pragma once
// Something that watches for an actor's target. The behaviour manager (BehaviourManager.h) finds
// these among the actor and its descendants and polls isTriggered() once a frame; a sensor never
// calls the manager, so a sensor type only has to answer that one question.

#include "host/core/Register.h"

namespace gm::ai {

class SensorBase : public Component {
    GM_COMPONENT(SensorBase)
public:
    // True while the sensor reports its target.
    virtual bool isTriggered() const = 0;
};

}  // namespace gm::ai
