/*
 * Registers the weapon base with its three actions callable by name; they are virtual, so a call
 * runs the subclass's override.
 */
#include "weapons/base/UltraRealWeaponSystemBase.h"

#include "host/core/Register.h"

using UltraReal::WeaponSystem::UltraRealWeaponSystemBase;
GM_REGISTER(UltraRealWeaponSystemBase, "UltraReal.WeaponSystem.UltraRealWeaponSystemBase",
            UltraReal::Utilities::UltraRealBehaviorBase) {
    t.method<&UltraRealWeaponSystemBase::Fire>("Fire");
    t.method<&UltraRealWeaponSystemBase::Reload>("Reload");
    t.method<&UltraRealWeaponSystemBase::MissFire>("MissFire");
}
