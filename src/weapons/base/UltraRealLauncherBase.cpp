/*
 * Registers the launcher type by name on the weapon-system base, with its ammunition template as a
 * field.
 */
#include "weapons/base/UltraRealLauncherBase.h"

#include "host/core/Register.h"

using UltraReal::WeaponSystem::UltraRealLauncherBase;
GM_REGISTER(UltraRealLauncherBase, "UltraReal.WeaponSystem.UltraRealLauncherBase",
            UltraReal::WeaponSystem::UltraRealWeaponSystemBase) {
    t.field<&UltraRealLauncherBase::_ammo>("_ammo");
}
