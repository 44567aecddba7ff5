#pragma once
// On the sound options screen: shows the one sound toggle that fits the current master volume, once
// before its first frame (the volume outlives scene loads, the toggles' state does not).

#include "host/core/Register.h"

class IsTheSoundOn : public gm::Component {
    GM_COMPONENT(IsTheSoundOn)
public:
    gm::ObjectRef soundon;   // the control shown while the sound is off (it turns it on)
    gm::ObjectRef soundoff;  // the control shown while the sound is on (it turns it off)

protected:
    void onStart() override;
};
