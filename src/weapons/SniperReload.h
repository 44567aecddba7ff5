#pragma once
// The sniper rifle's magazine during a reload: the rifle's Reload sends "ReloadSniper" to the
// registry's Sniper, and while the player stands (nearly) still, as a reload needs, the magazine
// model goes 0.5 s into the reload and comes back at 1.5 s, while the rifle is tipped down.

#include "host/core/Handle.h"
#include "host/core/Register.h"

class SniperReload : public gm::Component {
    GM_COMPONENT(SniperReload)
public:
    static constexpr double kOutAfter = 0.5;  // game seconds from the start of the reload
    static constexpr double kBackAfter = 1.5;

    gm::ObjectRef SniperMag;  // the magazine model

    void ReloadSniper();
    void DisableMag();
    void EnableMag();
};
