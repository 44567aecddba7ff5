#pragma once
// The flare gun: one flare loaded at a time, a few spare, each pull of the trigger fires one
// burning flare (flarebullet, flareround) that flies under gravity, lights the dark and burns the
// first zombie it touches.
//
// How it shares the FlareGun object with the gun of the other eleven: flaregun IS that gun. It
// derives from BasicLauncher, so the weapon controls on the object (desktop "Fire1" and R, the touch
// fire and reload buttons), the HUD counts, the ammunition booths, the mystery box's "BuyAmmo", the
// upgrade machine's "Upgrade", the sights' muzzle moves and the shared busy flag all reach this one
// component; it replaces only the trigger, the reload and the shot. Its own field names are other
// names for the launcher's, so the object keeps one set of counts:
//   currentRound = _ammoCount (flares loaded, 0 or 1)   spareRounds = ExtraAmmo (flares in reserve)
//   flareBullet  = _ammo (the flare; Upgrade swaps in upgradeammo)
//   barrelEnd    = _muzzleTransform (where flares leave, along its forward; aiming moves it)
//   reloadSound  = _reloadSound      noAmmoSound = _missfireSound
// The weapon controls read the desktop fire button and R key and pass them on (Fire every frame
// the trigger is held, Reload on R), so flaregun reads no input of its own: reading it here as
// well would fire two flares per pull.

#include <cstdint>

#include "host/core/Handle.h"
#include "host/core/Value.h"
#include "weapons/BasicLauncher.h"

namespace gm {
class Animation;
}

class flaregun : public BasicLauncher {
    GM_COMPONENT(flaregun)
public:
    gm::TemplateRef muzzleParticles;  // muzzle effect per shot
    gm::AssetRef flareShotSound;
    std::int32_t bulletSpeed = 2000;  // newtons on the flare along the barrel, over one fixed step

    flaregun();

    // The trigger, asked every frame it is held: the first frame of a pull fires the loaded flare,
    // or plays "noAmmo" when none is loaded; a pull that goes on fires nothing more. Nothing while
    // a clip of the gun plays.
    void Fire() override;
    // Loads one spare flare into an empty gun, while no clip of the gun plays.
    void Reload() override;
    void Shoot();

protected:
    void OnStart() override;

private:
    bool clipPlaying() const;

    gm::Ref<gm::Animation> clips_;  // the legacy clip player: "Shoot", "Reload", "noAmmo"
    // The frame of the last trigger call: a call on the next frame is the same pull held on.
    std::uint64_t lastPullFrame_ = 0;
    bool pulled_ = false;  // a trigger call was ever heard
};
