/*
 * Keeps a receiver's health and calls the OnDeath and OnDamaged hooks that subclasses override to
 * react.
 */
#include "weapons/base/UltraRealDamageBase.h"

#include "host/core/Register.h"

namespace UltraReal::WeaponSystem {

void UltraRealDamageBase::setHealth(float v) {
    _health = v;
    if (v <= 0) {
        _health = 0;
        OnDeath();
    }
}

void UltraRealDamageBase::ApplyDamage(float damageAmount) {
    const float h = _health - damageAmount;
    _health = h;
    if (h <= 0) {
        // Stored before OnDeath, so the hook reads 0: a hit of 30 on 20 health gives -10 and
        // leaves 0.
        _health = 0;
        OnDeath();
    }
    OnDamaged(damageAmount);
}

}  // namespace UltraReal::WeaponSystem

using UltraReal::WeaponSystem::UltraRealDamageBase;
GM_REGISTER(UltraRealDamageBase, "UltraReal.WeaponSystem.UltraRealDamageBase",
            UltraReal::Utilities::UltraRealBehaviorBase) {
    t.field<&UltraRealDamageBase::_health>("_health");
    t.method<&UltraRealDamageBase::ApplyDamage>("ApplyDamage");
}
