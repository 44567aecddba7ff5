#pragma once
// The look of a level: ambient light and fog. The renderer takes the first enabled one in the scene;
// without one it uses the defaults below, a dark night that still reads (every surface gets some sky
// light from above and ground light from below, so shapes never sink into black).
//
// Level data: "ambientSky" (light from above, rgb), "ambientGround" (light from below, rgb), "fog"
// (bool), "fogColor" (rgb; also what distant things fade into), "fogDensity" (per metre, >= 0,
// exponential squared fog: 0.03 hides things at about 60 m).

#include <cstdint>
#include <glm/vec4.hpp>

#include "host/core/Component.h"
#include "host/core/Register.h"

namespace gm {

class RenderSettings : public Component {
    GM_COMPONENT(RenderSettings)
public:
    glm::vec4 ambientSky{0.20f, 0.23f, 0.33f, 1};
    glm::vec4 ambientGround{0.09f, 0.08f, 0.07f, 1};
    bool fog = true;
    glm::vec4 fogColor{0.055f, 0.07f, 0.12f, 1};
    float fogDensity = 0.025f;

    // The settings in force: the first enabled RenderSettings of the host, else the defaults.
    static const RenderSettings& current(const Host& host);

protected:
    void onEnable() override;
    void onDisable() override;
};

}  // namespace gm
