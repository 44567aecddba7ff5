#pragma once
// A physical shot (a rocket, a pizza): pushed forward once, it flies and collides. Each contact
// point of a collision is one hit, so a body that meets a zombie at three points damages it three
// times, unless a ray component on the same shot has already hit a zombie ("DisableRigidAmmo").
// The shot itself stays after hitting, but any collision of any such shot removes every object
// tagged "rocket" in the level, the rockets still in flight included.

#include <vector>

#include "host/core/Handle.h"
#include "weapons/base/UltraRealAmmoBase.h"

class BasicAmmoRigidBody : public UltraReal::WeaponSystem::UltraRealAmmoBase {
    GM_COMPONENT(BasicAmmoRigidBody)
public:
    bool Disable = false;                // no more hits from collisions
    std::vector<gm::ObjectRef> rockets;  // the objects tagged "rocket" found at the last collision
    float _forwardForce = 1000;          // newtons along the shot's own forward, over its first fixed step

    void OnStart() override;
    void OnImpact(const gm::Collision& collision) override;
    // Receiver of "DisableRigidAmmo".
    void DisableRigidAmmo();
};
