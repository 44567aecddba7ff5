#pragma once
// A gun the player holds. It fires copies of its ammunition template from the muzzle at most once
// per _shotDelay, keeps a magazine and a reserve (a separate heavy reserve for the rocket launcher
// and the pizza gun), reloads from the reserve while the player stands (nearly) still, shows
// "magazine|reserve" on the HUD, answers the ammunition booths, takes bought rounds, and can be
// upgraded once and overdriven. Most operations arrive as named messages on the gun's object.
//
// "The held gun is X" means the registry's gun object X is active in the scene: the full-magazine
// counts and the heavy-gun choices below go by the held gun, not by the gun that is asked.
//
// `reloading` is one flag for every gun and the whole program run (a level reload keeps it): true
// from a shot or the start of a reload, on a gun with an animator, until the matching
// ResetMotionPivotPos 0.375 s or _reloadDelay later. While set, a trigger pull starts no automatic
// reload, and weapon switches and gun purchases are refused elsewhere.
//
// The HUD shows the counts of the gun in hand: a gun shown (after its first frame) writes its counts
// into its own text, the heavy one for the rocket launcher and the pizza gun, shows that text and
// hides the other; a gun put away hides both. So every switch, purchase and draw leaves the counts of
// the gun held, and none while the chainsaw is out.

#include <cstdint>

#include "host/core/Handle.h"
#include "host/core/Value.h"
#include "weapons/base/UltraRealLauncherBase.h"

namespace gm {
class Animator;
class AudioSource;
class Text;
}  // namespace gm

class BasicLauncher : public UltraReal::WeaponSystem::UltraRealLauncherBase {
    GM_COMPONENT(BasicLauncher)
public:
    gm::Ref<gm::Text> ammotext;        // HUD counts of the ordinary guns
    gm::Ref<gm::Text> heavyammotext;   // HUD counts of the heavy guns
    gm::TemplateRef upgradeammo;       // the ammunition after Upgrade
    gm::ObjectRef MotionPivot;         // what the fire and reload animations move
    gm::ObjectRef PlaceHolder;         // rest pose of MotionPivot
    gm::ObjectRef Muzzle2;             // muzzle while aiming down the sights
    gm::ObjectRef MuzzlePlaceholder;   // muzzle at the hip
    gm::ObjectRef Ejector2;            // ejector while aiming down the sights
    gm::ObjectRef EjectorPlaceholder;  // ejector at the hip
    inline static bool reloading = false;
    std::int32_t ExtraAmmo = 60;       // reserve of an ordinary gun (not level data)
    std::int32_t HeavyExtraAmmo = 10;  // reserve of a heavy gun
    bool Upgraded = false;
    bool isSniper = false;            // fires without spread
    float _nextShotTime = 0;          // game seconds; earliest effective Fire
    std::int32_t _ammoCount = 0;      // rounds in the magazine; _magazineSize from the first frame
    float _shotDelay = 0.1f;          // seconds between effective Fire calls
    float _reloadDelay = 1;           // seconds a reload takes
    std::int32_t _magazineSize = 20;  // rounds a full reload puts in
    gm::ObjectRef _ejectorTransform;  // where shell casings appear
    gm::ObjectRef _muzzleTransform;   // where projectiles appear
    gm::AssetRef _reloadSound;
    gm::AssetRef _missfireSound;
    float _ejectorForce = 100;              // casing eject force
    float _ejectorTorque = 100;             // casing eject torque
    gm::Ref<gm::AudioSource> _audioSource;  // one is added at start when none is set
    gm::Ref<gm::Animator> _animator;        // states "Fire" and "Reload"

    void OnStart() override;
    void OnEnabled() override;
    void OnDisabled() override;
    void Fire() override;
    void MissFire() override;
    void Reload() override;  // ordinary guns
    void ReloadActive();     // HeavyReload while a heavy gun is held, else Reload
    void HeavyReload();
    void CheckAmmo();            // "SmallAmmo" or "AmmoIsFull" to the small-ammo booth
    void CheckHeavyAmmo();       // "HeavyAmmo" or "AmmoIsFull" to the heavy-ammo booth
    void BuyAmmo();              // +120 while the reserve is at most 997
    void BuyHeavyAmmo();         // +10 while the heavy reserve is at most 997
    void Upgrade();              // once: fire upgradeammo from then on
    void Overdrive();            // shot delay 0.1 s
    void MoveMuzzle();           // shots leave from the sight line
    void MoveMuzzleBackToOrg();  // shots leave from the hip muzzle
    void SetMuzzleToOrgOnEnable();
    void ResetRotation();
    void ResetMotionPivotPos();  // also ends the busy state
    void start();                // takes MotionPivot's pose as the rest pose

    // The player's character body moves at 1 m/s or more: no reload then.
    static bool playerMoving();
    // This gun's counts on the HUD: its own text shown with them, the other text hidden. Shown by
    // the gun itself whenever it is shown; the shops call it after a purchase that added nothing.
    void showCounts();

protected:
    void onFixedUpdate() override;

private:
    float now() const;
    void reloadFrom(std::int32_t& reserve);
    void aimFrom(const gm::ObjectRef& muzzle, const gm::ObjectRef& ejector);
    void showCount(const gm::Ref<gm::Text>& text, std::int32_t reserve) const;
    bool isHeavy() const;

    bool started_ = false;  // OnStart has run: the magazine holds its first rounds
};
