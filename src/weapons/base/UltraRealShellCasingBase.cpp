/*
 * Registers the shell casing component by name, adding no fields or methods of its own.
 */
#include "weapons/base/UltraRealShellCasingBase.h"

#include "host/core/Register.h"

using UltraReal::WeaponSystem::UltraRealShellCasingBase;
GM_REGISTER(UltraRealShellCasingBase, "UltraReal.WeaponSystem.UltraRealShellCasingBase",
            UltraReal::Utilities::UltraRealBehaviorBase) {}
