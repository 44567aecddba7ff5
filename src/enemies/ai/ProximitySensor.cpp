/*
 * Turns tagged trigger contacts into the sensor's state, with a delayed reset that a new contact
 * cancels.
 */
#include "enemies/ai/ProximitySensor.h"

#include "host/physics/Collider.h"

GM_REGISTER(ProximitySensor, "ProximitySensor", Sensor) {
    t.field<&ProximitySensor::targetTag>("targetTag");
    t.method<&ProximitySensor::ResetTrigger>("ResetTrigger");
}

namespace {
const gm::Name kResetTrigger{"ResetTrigger"};
}

void ProximitySensor::onTriggerEnter(gm::Collider& other) {
    if (!other.object().compareTag(targetTag) || life_.dead(object())) return;
    targets_.enter(other);
    // A target back within the 3 seconds finds triggered still true, so the next line changes
    // nothing; without the cancel the pending reset would clear it with the player inside.
    cancelInvoke(kResetTrigger);
    IsTriggered(true);
}

void ProximitySensor::onTriggerExit(gm::Collider& other) {
    if (!targets_.leave(other) || !targets_.empty() || life_.dead(object())) return;
    if (IsTriggered()) invoke(kResetTrigger, kForgetSeconds);
}

void ProximitySensor::ResetTrigger() {
    if (life_.dead(object())) return;
    triggered = false;
}
