#pragma once
// A light: point (all round, up to `range`), spot (a cone along the object's forward) or directional
// (parallel rays along the object's forward, everywhere). Many point and spot lights may be on at
// once (flickering lamps, flares, the night-vision lamp): see Renderer::kMaxLocalLights.
// Enable and disable it with the component's enabled flag.
//
// Level data: "type" ("Point", "Spot" or "Directional"; default "Point"), "color" (default white),
// "intensity" (>= 0, 1 is the colour at full strength; default 1), "range" (metres, > 0; point and
// spot light fade to nothing there; default 10), "spotAngle" (full cone angle in degrees, 1..179;
// default 30).

#include <cstdint>
#include <glm/vec4.hpp>
#include <span>

#include "host/core/Component.h"
#include "host/core/Register.h"
#include "host/core/SlotList.h"

namespace gm {

enum class LightType : std::uint8_t { Point, Spot, Directional };
inline constexpr EnumName kLightTypeNames[] = {{"Point", 0}, {"Spot", 1}, {"Directional", 2}};
constexpr std::span<const EnumName> enumNames(LightType) {
    return kLightTypeNames;
}

class Light : public Component {
    GM_COMPONENT(Light)
public:
    LightType kind = LightType::Point;  // level data field "type"
    glm::vec4 color{1, 1, 1, 1};
    float intensity = 1;
    float range = 10;
    float spotAngle = 30;

protected:
    void onEnable() override;
    void onDisable() override;

private:
    template <class T>
    friend void slotlist::remove(std::vector<T*>& list, std::int32_t& slot);  // keeps registrySlot_
    std::int32_t registrySlot_ = -1;
};

}  // namespace gm
