#include "host/render/Light.h"

#include "host/core/Host.h"
#include "host/core/Register.h"
#include "host/render/RenderRegistry.h"

namespace gm {

GM_REGISTER(Light, "Light", Component) {
    t.field<&Light::typeName>("type");
    t.field<&Light::color>("color");
    t.field<&Light::intensity>("intensity");
    t.field<&Light::range>("range");
    t.field<&Light::spotAngle>("spotAngle");
}

LightType Light::lightType() {
    if (typeName != parsedType_) {
        parsedType_ = typeName;
        if (typeName == "Point") {
            lightType_ = LightType::Point;
        } else if (typeName == "Spot") {
            lightType_ = LightType::Spot;
        } else if (typeName == "Directional") {
            lightType_ = LightType::Directional;
        } else {
            lightType_ = LightType::Point;
            host().log().error("Light on " + object().path() + ": unknown type \"" + typeName +
                               "\" (Point, Spot or Directional); using a point light");
        }
    }
    return lightType_;
}

void Light::onEnable() { RenderRegistry::add(RenderRegistry::of(host()).lights, this, registrySlot_); }
void Light::onDisable() { RenderRegistry::remove(RenderRegistry::of(host()).lights, registrySlot_); }

}  // namespace gm
