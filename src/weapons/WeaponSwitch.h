#pragma once
// The player's two weapon slots, on the PlayerController object (the camera, whose direct children
// are the twelve guns): slot 1 the gun in hand (`CurrentGun`, active and tagged "CurrentGun"; every
// other gun inactive and tagged "Gun"), slot 2 the chainsaw (`MeleeWeapon`), shown in its place.
//
//   SwitchWeapon        the gun or the chainsaw, whichever is not out (`weaponswitched`: the
//                       chainsaw was brought out by it). Refused while a gun is busy.
//   SwitchToMelee       puts the held gun away, shows the chainsaw, hides the two aim controls
//   SwitchToGun         hides the chainsaw, shows CurrentGun and the two aim controls
//   IfMeleeSwitchToGun  after a purchase ("IfMeleeSwitchToGun"): SwitchToGun when `weaponswitched`,
//                       which stays set, so the next SwitchWeapon only clears it and a second one
//                       brings the chainsaw out again
//   SwitchToM9, SwitchToSR9, SwitchToDeagle, SwitchToFlareGun
//                       the starting pistols (the start menu's buttons): that registry gun becomes
//                       CurrentGun; it is shown, and the gun it replaces put away, unless the
//                       chainsaw is out, when it comes out with the next switch to the gun
//   SelectWeapon(n)     slot n: 1 the gun, 2 the chainsaw; refused while a gun is busy
//   hold(gun)           a gun of the controller into the player's hands, as purchases do (HoldGun.h)
//
// Every switch is refused while BasicLauncher::reloading is set (a gun firing or reloading).
//
// Leaving a gun also leaves its sights and the sniper's scope (BasicInputExample::leaveSights,
// ZoomOnClick::closeScope): no zoom, scope overlay or sights mode outlasts the gun that opened it.
// The HUD's ammunition counts follow the gun in hand: each gun shows its own when it is shown and
// hides them when it is put away (BasicLauncher), so with the chainsaw out none are shown.
//
// With `Pc`, in play (MyPauseMenu::inPlay): the named buttons "Weapon 1" .. "Weapon 9" (keys 1-9)
// pick that slot (there are two; the rest pick nothing), "Next Weapon" / "Previous Weapon" (the pad's
// bumpers) and the "Mouse ScrollWheel" axis switch as SwitchWeapon does, one switch a frame.

#include <cstdint>

#include "host/core/Handle.h"
#include "host/core/Register.h"

class WeaponSwitch : public gm::Component {
    GM_COMPONENT(WeaponSwitch)
public:
    static constexpr std::int32_t kGunSlot = 1;
    static constexpr std::int32_t kMeleeSlot = 2;
    static constexpr std::int32_t kNumberKeys = 9;  // "Weapon 1" .. "Weapon 9"

    gm::ObjectRef CurrentGun;   // the gun in the gun slot
    gm::ObjectRef MeleeWeapon;  // the chainsaw
    gm::ObjectRef AimButton;    // the touch screen's two aim controls, hidden while the chainsaw is out
    gm::ObjectRef AimButton1;
    bool weaponswitched = false;  // SwitchWeapon brought the chainsaw out
    bool Pc = false;              // the number keys, the wheel and the bumpers switch too

    void SwitchWeapon();
    void SwitchToGun();
    void SwitchToMelee();
    void IfMeleeSwitchToGun();
    void SwitchToM9();
    void SwitchToSR9();
    void SwitchToDeagle();
    void SwitchToFlareGun();
    void SelectWeapon(std::int32_t slot);

    // `gun` (a direct child of this object) becomes the gun in hand: every other gun put away
    // (tagged "Gun", hidden), `gun` tagged "CurrentGun", made CurrentGun, the chainsaw left as
    // IfMeleeSwitchToGun leaves it, and `gun` shown. Not refused while a gun is busy: a purchase
    // tests that before it charges. False (one error line, nothing changed) for any other object.
    bool hold(gm::SceneObject& gun);

    // The chainsaw is shown.
    bool meleeOut() const;

protected:
    void onUpdate() override;

private:
    bool select(gm::SceneObject& gun);
    void startingGun(const gm::ObjectRef& slot);
    void leaveSights(gm::SceneObject* gun);
    void readButtons();
};
