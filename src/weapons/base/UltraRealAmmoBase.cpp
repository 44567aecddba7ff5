/*
 * Turns a trigger pull into objects in the world, and a hit into damage. SpawnAmmo copies the
 * ammunition template at the muzzle, then reads the casing, flash and sound from the new
 * projectile's own fields. When that projectile later strikes something, SpawnHit places the
 * effect and hands the struck object to DamageTarget. Both are virtual, so a derived projectile
 * can replace either step.
 */
#include "weapons/base/UltraRealAmmoBase.h"

#include "core/Messages.h"
#include "host/audio/AudioSource.h"
#include "host/core/Host.h"
#include "host/core/Register.h"
#include "host/level/Template.h"
#include "host/physics/Collider.h"
#include "host/physics/RigidBody.h"

namespace UltraReal::WeaponSystem {

UltraRealAmmoBase* UltraRealAmmoBase::SpawnAmmo(gm::Host& host, const gm::TemplateRef& ammunition,
                                                gm::Transform* muzzleTransform,
                                                gm::Transform* ejectorTransform, float shellCasingEjectForce,
                                                float shellCasingEjectTorque, float spread,
                                                gm::AudioSource* gunAudioSource) {
    // Leaves before anything is made or any random number is drawn.
    if (!muzzleTransform || !ammunition) return nullptr;
    gm::SceneObject* copy =
        ammunition->instantiate(host, muzzleTransform->position(), muzzleTransform->rotation());
    if (!copy) return nullptr;
    gm::Chance& chance = host.chance();
    const float turn = chance.range(-spread, spread);
    // The pivot is the copy's own position, so the turn changes its aim and not its place. A
    // spread of 2 gives a turn between -2 and 2 degrees.
    copy->transform().rotateAround(copy->transform().position(), {1, 0, 0}, turn);

    auto* projectile = copy->getComponent<UltraRealAmmoBase>();
    if (!projectile) return nullptr;

    // A missing ejector or casing skips the casing's six draws as well, so such a shot takes only
    // the spread draw from the host's random sequence.
    if (projectile->_shellCasing && ejectorTransform) {
        gm::SceneObject* casing = projectile->_shellCasing->instantiate(host, ejectorTransform->position(),
                                                                        ejectorTransform->rotation());
        if (auto* body = casing ? casing->getComponent<gm::RigidBody>() : nullptr) {
            const float f = shellCasingEjectForce, t = shellCasingEjectTorque;
            // One draw per statement keeps the order plain; reordering them changes the results
            // for the same random sequence. With a force of 100 the two sideways parts stay within
            // 10 either way and the forward part lies between 50 and 100, so the casing leaves
            // mainly along its own +z.
            const float a = chance.range(-f, f);
            const float b = chance.range(-f, f);
            const float c = chance.range(f / 2, f);
            body->addRelativeForce({a * 0.1f, b * 0.1f, c});
            const float tx = chance.range(-t, t);
            const float ty = chance.range(-t, t);
            const float tz = chance.range(-t, t);
            body->addTorque({tx, ty, tz});
        }
    }
    if (projectile->_muzzleFlashTemplate)
        projectile->_muzzleFlashTemplate->instantiate(host, muzzleTransform->position(),
                                                      muzzleTransform->rotation());
    // Played on the gun's source, so the sound does not depend on the projectile, which may be
    // destroyed at its first hit.
    if (gunAudioSource && !projectile->_fireSound.name.empty())
        gunAudioSource->playOneShot(projectile->_fireSound);
    return projectile;
}

void UltraRealAmmoBase::SpawnHit(gm::Collider& col, glm::vec3 position, glm::quat rotation) {
    if (_hitTemplate) _hitTemplate->instantiate(host(), position, rotation);
    // Outside the template test: a projectile without a hit effect still does damage when SpawnHit
    // is called.
    DamageTarget(&col.object());
}

void UltraRealAmmoBase::DamageTarget(gm::SceneObject* target) {
    // The receiver is optional because a shot can strike objects that have no handler for damage.
    if (target) host().send(target, msg::ApplyDamage, _damageAmount, gm::Receiver::Optional);
}

}  // namespace UltraReal::WeaponSystem

using UltraReal::WeaponSystem::UltraRealAmmoBase;
GM_REGISTER(UltraRealAmmoBase, "UltraReal.WeaponSystem.UltraRealAmmoBase",
            UltraReal::Utilities::UltraRealBehaviorBase) {
    t.field<&UltraRealAmmoBase::_fireSound>("_fireSound");
    t.field<&UltraRealAmmoBase::_shellCasing>("_shellCasing");
    t.field<&UltraRealAmmoBase::_muzzleFlashTemplate>("_muzzleFlashTemplate");
    t.field<&UltraRealAmmoBase::_hitTemplate>("_hitTemplate");
    t.field<&UltraRealAmmoBase::_damageAmount>("_damageAmount");
}
