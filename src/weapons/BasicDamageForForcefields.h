#pragma once
// The damage receiver of the force field in front of the upgrade machine: shot away like a zombie,
// its health shown in 3D text on the field. During the tutorial (tutorial and forcefield both set)
// every hit is undone by a reset to 300, so only a single hit that takes it to 0 at once breaks it:
// the base calls OnDeath before OnDamaged.

#include "host/core/Handle.h"
#include "host/core/Value.h"
#include "weapons/base/UltraRealDamageBase.h"

namespace gm {
class AudioSource;
}

class BasicDamageForForcefields : public UltraReal::WeaponSystem::UltraRealDamageBase {
    GM_COMPONENT(BasicDamageForForcefields)
public:
    static constexpr float kTutorialHealth = 300;

    gm::ObjectRef health;   // carries the Text3D that shows the current health
    bool tutorial = false;  // while set (with forcefield), hits cannot wear the field down
    bool forcefield = false;
    gm::AssetRef _damagedSound;
    gm::AssetRef _deathSound;
    gm::Ref<gm::AudioSource> _audioSource;  // the own object's, taken before the first frame

    void OnStart() override;
    void OnDamaged(float damage) override;
    void OnDeath() override;
    // Bound to controls in the level data.
    void CantDamage() { tutorial = true; }
    void CanDamage() { tutorial = false; }

private:
    void playOnce(const gm::AssetRef& sound);
};
