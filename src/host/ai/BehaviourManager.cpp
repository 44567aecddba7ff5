/*
 * Reduces the sensors to one yes or no per frame and switches behaviours when that answer differs
 * from the remembered one.
 */
#include "host/ai/BehaviourManager.h"

#include "host/ai/Behaviour.h"
#include "host/ai/SensorBase.h"
#include "host/core/SceneObject.h"

namespace gm::ai {

GM_REGISTER(BehaviourManager, "AI.BehaviourManager", Component) {
    t.field<&BehaviourManager::normalBehaviour>("normalBehaviour");
    t.field<&BehaviourManager::triggeredBehaviour>("triggeredBehaviour");
    t.method<&BehaviourManager::findSensors>("findSensors");
}

void BehaviourManager::findSensors() {
    sensors_.clear();
    for (SensorBase* s : object().getComponentsInChildren<SensorBase>(/*includeInactive=*/true))
        sensors_.push_back(s);
}

bool BehaviourManager::anySensorTriggered() const {
    for (const Ref<SensorBase>& ref : sensors_) {
        const SensorBase* s = ref.get();
        if (s && s->object().activeInHierarchy() && s->isTriggered()) return true;
    }
    return false;
}

void BehaviourManager::onStart() {
    findSensors();
    // Not compared with triggered_ first: that starts false, so a quiet start would otherwise
    // leave both behaviours as the level set them.
    activate(anySensorTriggered());
}

void BehaviourManager::onUpdate() {
    const bool now = anySensorTriggered();
    if (now != triggered_) activate(now);
}

void BehaviourManager::activate(bool triggered) {
    triggered_ = triggered;
    Behaviour* on = (triggered ? triggeredBehaviour : normalBehaviour).get();
    Behaviour* off = (triggered ? normalBehaviour : triggeredBehaviour).get();
    // Off comes before on, so the leaving behaviour's exit cannot undo what the entering one sets
    // up. When both fields name the same behaviour it is left enabled.
    if (off && off != on) off->setEnabled(false);
    if (on) on->setEnabled(true);
}

}  // namespace gm::ai
