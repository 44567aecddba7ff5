#pragma once
// Marks an ejected shell casing; no members of its own.

#include "weapons/base/UltraRealBehaviorBase.h"

namespace UltraReal::WeaponSystem {

class UltraRealShellCasingBase : public UltraReal::Utilities::UltraRealBehaviorBase {
    GM_COMPONENT(UltraRealShellCasingBase)
};

}  // namespace UltraReal::WeaponSystem
