#pragma once
// The ammunition base: what a gun fires. A projectile is a copy of its gun's ammunition template
// and starts with the template's values; _damageAmount is the damage of one hit.

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "host/core/Value.h"
#include "weapons/base/UltraRealBehaviorBase.h"

namespace gm {
class AudioSource;
class Collider;
class Host;
}  // namespace gm

namespace UltraReal::WeaponSystem {

class UltraRealAmmoBase : public UltraReal::Utilities::UltraRealBehaviorBase {
    GM_COMPONENT(UltraRealAmmoBase)
public:
    gm::AssetRef _fireSound;  // played on the firing gun's source at each shot
    gm::TemplateRef
        _shellCasing;  // ejected per shot; a template whose root carries an UltraRealShellCasingBase
    gm::TemplateRef _muzzleFlashTemplate;  // made at the muzzle per shot, not attached to the gun
    gm::TemplateRef _hitTemplate;          // made at each hit point
    float _damageAmount = 1;               // damage delivered to each object hit

    // Fires one shot of `ammunition` (a template whose root carries an UltraRealAmmoBase): a copy
    // at the muzzle's world pose, turned about the world x axis by a uniform draw in
    // [-spreadDegrees, +spreadDegrees]; a shell casing at the ejector pushed by a force in its own
    // frame of (a·0.1, b·0.1, c) with a, b in [-ejectForce, ejectForce] and c in [ejectForce/2,
    // ejectForce], then spun by a world torque with each part in [-ejectTorque, ejectTorque]; a
    // muzzle flash; the fire sound once on `gunAudioSource`. Draws are taken in that order.
    // Returns the new projectile, or nullptr without a muzzle (nothing is made then) or when the
    // template's root has no ammunition component (the copy is made and left as it is).
    // A template holds no live component to call this on, so it takes the template itself.
    static UltraRealAmmoBase* SpawnAmmo(gm::Host& host, const gm::TemplateRef& ammunition,
                                        gm::Transform* muzzleTransform, gm::Transform* ejectorTransform,
                                        float shellCasingEjectForce, float shellCasingEjectTorque,
                                        float spread, gm::AudioSource* gunAudioSource);

    // Makes a copy of _hitTemplate at the hit (when one is set), then damages what was hit.
    virtual void SpawnHit(gm::Collider& col, glm::vec3 position, glm::quat rotation);
    // Sends "ApplyDamage" with _damageAmount to that object only, no receiver required.
    virtual void DamageTarget(gm::SceneObject* target);
};

}  // namespace UltraReal::WeaponSystem
