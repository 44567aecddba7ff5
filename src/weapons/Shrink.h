#pragma once
// A physical shot that hurts zombies only: pushed forward once, it ends at its first collision,
// with a hit per contact point when what it struck is a zombie ("Ghoul") and none otherwise.

#include "weapons/base/UltraRealAmmoBase.h"

class Shrink : public UltraReal::WeaponSystem::UltraRealAmmoBase {
    GM_COMPONENT(Shrink)
public:
    float _forwardForce = 1000;  // newtons along the shot's own forward, over its first fixed step

    void OnStart() override;
    void OnImpact(const gm::Collision& collision) override;
};
