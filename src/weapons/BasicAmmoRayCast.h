#pragma once
// A hitscan shot: every frame it casts a ray ahead from where the projectile is, until the ray has
// produced a hit. The steps of a hit run one after another with the hit effect current at each, so
// a zombie or a wood surface gets two effects and two deliveries of the damage, anything else one.
//
// On a rocket (isRPG, with a BasicAmmoRigidBody on the same object) the ray is a proximity fuse: it
// ignores objects tagged "Wall", which the rocket's body deals with when it strikes them, and once
// it has hit a zombie it tells the body to stop producing hits and switches itself off.

#include "host/core/Value.h"
#include "weapons/base/UltraRealAmmoBase.h"

class BasicAmmoRayCast : public UltraReal::WeaponSystem::UltraRealAmmoBase {
    GM_COMPONENT(BasicAmmoRayCast)
public:
    bool _hit = false;            // set once the ray has produced a hit; no casting after that
    gm::TemplateRef BloodEffect;  // hit effect on zombies ("Ghoul")
    gm::TemplateRef WoodEffect;   // hit effect on "Wood"
    bool isRPG = false;           // rocket behaviour, see above
    float _fireDistance = 100;    // length of the ray, metres

    void OnUpdate() override;
};
