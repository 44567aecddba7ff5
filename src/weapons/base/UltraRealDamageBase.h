#pragma once
// The damage receiver base: health, damage and death. Projectiles reach it through the named
// message "ApplyDamage"; melee and traps write Health directly.

#include "weapons/base/UltraRealBehaviorBase.h"

namespace UltraReal::WeaponSystem {

class UltraRealDamageBase : public UltraReal::Utilities::UltraRealBehaviorBase {
    GM_COMPONENT(UltraRealDamageBase)
public:
    float _health = 0;  // never below 0 after a write through Health or ApplyDamage

    float Health() const { return _health; }
    // Stores v; at 0 or less stores 0 and calls OnDeath.
    void setHealth(float v);

    // Lowers health by damageAmount (a negative amount heals); at 0 or less stores 0 and calls
    // OnDeath, then calls OnDamaged(damageAmount), after a death too. A receiver already at 0 dies
    // again on every further call.
    virtual void ApplyDamage(float damageAmount);
    virtual void OnDeath() {}
    virtual void OnDamaged(float damage) { (void)damage; }
};

}  // namespace UltraReal::WeaponSystem
