#pragma once
// The launcher base: a weapon system that holds the ammunition template it fires.

#include "host/core/Value.h"
#include "weapons/base/UltraRealWeaponSystemBase.h"

namespace UltraReal::WeaponSystem {

class UltraRealLauncherBase : public UltraRealWeaponSystemBase {
    GM_COMPONENT(UltraRealLauncherBase)
public:
    gm::TemplateRef _ammo;  // a template whose root carries an UltraRealAmmoBase
};

}  // namespace UltraReal::WeaponSystem
