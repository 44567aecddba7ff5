#pragma once
// A healing shot: it moves only as its template's physics makes it move, and on its first
// collision it hurts what it struck and gives the player 1 health per contact point, but only
// while its "Enemy" target is still one and zombies are about. It always ends at that collision.

#include "host/core/Handle.h"
#include "weapons/base/UltraRealAmmoBase.h"

class HealthGunAmmo : public UltraReal::WeaponSystem::UltraRealAmmoBase {
    GM_COMPONENT(HealthGunAmmo)
public:
    gm::ObjectRef target;  // the first object tagged "Enemy" when the shot starts; none if there is none

    void OnImpact(const gm::Collision& collision) override;

protected:
    void onStart() override;  // finds `target`; replaces the OnStart hook
};
