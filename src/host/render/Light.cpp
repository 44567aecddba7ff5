/*
 * Registers a light's level data fields and lists the light with the host while enabled, where
 * DrawList::build finds it.
 */
#include "host/render/Light.h"

#include "host/core/Host.h"
#include "host/core/Register.h"
#include "host/render/RenderRegistry.h"

namespace gm {

GM_REGISTER(Light, "Light", Component) {
    t.field<&Light::kind>("type");
    t.field<&Light::color>("color");
    t.field<&Light::intensity>("intensity");
    t.field<&Light::range>("range");
    t.field<&Light::spotAngle>("spotAngle");
}

void Light::onEnable() {
    slotlist::add(RenderRegistry::of(host()).lights, this, registrySlot_);
}
void Light::onDisable() {
    // Removal goes by the slot kept since add, not by pointer.
    slotlist::remove(RenderRegistry::of(host()).lights, registrySlot_);
}

}  // namespace gm
