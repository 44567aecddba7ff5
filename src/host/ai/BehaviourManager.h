#pragma once
// Keeps one of an actor's two behaviours active: the normal one while none of the actor's sensors
// reports, the triggered one while any does. Switching disables the behaviour that was active, then
// enables the other (Behaviour.h: exit, then enter).
//
// The sensors are every SensorBase on the manager's object and its descendants, found once before the
// first frame and again on findSensors() (sensors added later are not seen before that). Sensors on
// objects hidden at the time are found too; a sensor counts only while its object is active and it is
// not destroyed. The manager only polls, once a frame; while it is disabled nothing switches.
//
// Before its first frame it makes the normal behaviour the only enabled one of the two (or the
// triggered one, when a sensor already reports), so level data need not switch the triggered one off.

#include <vector>

#include "host/core/Register.h"

namespace gm::ai {

class Behaviour;
class SensorBase;

class BehaviourManager : public Component {
    GM_COMPONENT(BehaviourManager)
public:
    Ref<Behaviour> normalBehaviour;
    Ref<Behaviour> triggeredBehaviour;

    void findSensors();
    std::size_t sensorCount() const { return sensors_.size(); }
    // Any counted sensor reports now.
    bool anySensorTriggered() const;
    // The triggered behaviour is the active one.
    bool triggered() const { return triggered_; }

protected:
    void onStart() override;
    void onUpdate() override;

private:
    void activate(bool triggered);

    std::vector<Ref<SensorBase>> sensors_;
    bool triggered_ = false;
};

}  // namespace gm::ai
