#pragma once
// The ears of the scene ("AudioListener"), usually on the player's camera: spatial sources are heard
// from its position and facing. With several enabled, the most recently enabled one hears; with none,
// sound is heard from the world origin facing +z. Master volume and pause are on Audio.

#include "host/core/Component.h"
#include "host/core/Register.h"

namespace gm {

class AudioListener : public Component {
    GM_COMPONENT(AudioListener)
public:
    static AudioListener* active();

protected:
    void onEnable() override;
    void onDisable() override;
};

}  // namespace gm
