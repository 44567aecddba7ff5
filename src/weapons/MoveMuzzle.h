#pragma once
// Desktop aiming for a gun: when the aim button "Fire2" (the secondary mouse button, the pad's left
// trigger) goes down the muzzle and ejector jump to the sight line (Muzzle1, Ejector1), and when it
// comes up back to the hip (the placeholders), so shots leave from where the player looks while
// aiming.

#include "host/core/Handle.h"
#include "weapons/base/UltraRealLauncherBase.h"

class MoveMuzzle : public UltraReal::Utilities::UltraRealBehaviorBase {
    GM_COMPONENT(MoveMuzzle)
public:
    gm::ObjectRef Muzzle;
    gm::ObjectRef Muzzle1;
    gm::ObjectRef Ejector;
    gm::ObjectRef Ejector1;
    gm::ObjectRef MuzzlePlaceHolder;
    gm::ObjectRef EjectorPlaceHolder;
    // The gun on this object, taken before the first frame.
    gm::Ref<UltraReal::WeaponSystem::UltraRealLauncherBase> launcher;

    void OnStart() override;
    void OnUpdate() override;
    void MuzzleOrgPos();  // makes Muzzle1 the muzzle
};
