#pragma once
// The weapon-system base: fire, reload and miss-fire, empty here, callable by name from controls.

#include "weapons/base/UltraRealBehaviorBase.h"

namespace UltraReal::WeaponSystem {

class UltraRealWeaponSystemBase : public UltraReal::Utilities::UltraRealBehaviorBase {
    GM_COMPONENT(UltraRealWeaponSystemBase)
public:
    virtual void Fire() {}
    virtual void Reload() {}
    virtual void MissFire() {}
};

}  // namespace UltraReal::WeaponSystem
