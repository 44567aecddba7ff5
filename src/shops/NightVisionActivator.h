#pragma once
// Starts a run of night vision free of charge, with a sound (NightVisionRun.h): 20 s of game time with
// the lamp on the player's camera object and the gauge overlay. Reached from the level data; a second
// Activate during the run changes nothing and plays nothing.

#include "host/core/Register.h"

namespace gm {
class AudioSource;
}

class NightVisionActivator : public gm::Component {
    GM_COMPONENT(NightVisionActivator)
public:
    gm::ObjectRef RecordUI;  // the gauge overlay
    gm::Ref<gm::AudioSource> audiosource;
    gm::AssetRef NightVisionSound;  // played once as a run starts
    bool insequence = false;        // a run is on

    void Activate();
    void StopNightVision();
};
