#pragma once
// A burning flare in flight or on the ground: its light flickers at full strength for flareTimer
// seconds while the burning sound plays, then light and sound fade out over about a second, and the
// flare is removed flareTimer + 1 seconds after it was lit (10 s with the defaults).

#include "host/core/Handle.h"
#include "host/core/Register.h"
#include "host/core/Value.h"

namespace gm {
class AudioSource;
class Light;
}  // namespace gm

class flarebullet : public gm::Component {
    GM_COMPONENT(flarebullet)
public:
    gm::Ref<gm::Light> flarelight;        // own light, taken before the first frame
    gm::Ref<gm::AudioSource> flaresound;  // own source, taken before the first frame
    bool burning = false;                 // true while the flare burns at full strength
    float smooth = 2.4f;                  // fade rate: share of what is left lost per second (>= 0)
    float flareTimer = 9;                 // seconds of full burning (>= 0)
    gm::AssetRef flareBurningSound;

    // Sets `burning` for flareTimer seconds of game time.
    gm::Sequence flareLightoff();

protected:
    void onStart() override;
    void onUpdate() override;
};
