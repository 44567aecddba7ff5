#pragma once
// An ejected shell casing. When it strikes something it plays its collision sound once on its
// own audio source and is removed at the end of that frame; a casing without a source or a sound
// is never removed by this component (its template's timed removal takes care of it).

#include "host/core/Value.h"
#include "weapons/base/UltraRealShellCasingBase.h"

class BasicShellCasing : public UltraReal::WeaponSystem::UltraRealShellCasingBase {
    GM_COMPONENT(BasicShellCasing)
public:
    gm::AssetRef _collisionSound;  // { "sound": name }

    void OnImpact(const gm::Collision& collision) override;
};
