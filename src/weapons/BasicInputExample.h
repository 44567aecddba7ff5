#pragma once
// The weapon controls of one gun, next to its BasicLauncher. The level's touch controls reach it
// (through HeldGunControls on the camera) and so, while `Pc` is set, do the named buttons:
//
//   "Fire1" held        the launcher's Fire, every frame (the gun's shot delay sets the rate)
//   "Reload" down       the launcher's reload (ReloadActive: the heavy guns take their own reserve)
//   "Fire2" down / up   the sights view and back to the hip view, with the muzzle moved to match;
//                       the controller's aim mode stays as it is
//   "Inspect" down      InspectGun
//
// Gamepads reach the same names, so one level serves keyboard, mouse and pad. Presses count only in
// play (a run under way, not paused): a click behind the start menu fires nothing. Releasing "Fire2"
// always returns to the hip view, so a sight held down into a pause cannot stick.
//
// Arms animation (`_animator`, states "idle", "run", "playeridle", "LookAtGun"): "idle" once at start;
// each physics step while the player is not running and no inspection runs, "playeridle" (started
// only when it is not already the current state, so the idle motion plays on instead of restarting
// every 0.02 s) and the gun eases back to its rest pose; after more than 7 physics steps of running,
// "run" (while a run is under way) and the rest pose 0.2 s later.
//
// The rest pose: ResetPos turns the gun's own object to local rotation (0, 0, 0) and moves it towards
// OrgPos's world position by at most 0.2 m per second of game time (one frame's share per call).
// OrgPos must therefore not be beneath the gun, or the gun chases a target that moves with it.
//
// Inspection: InspectGun plays "LookAtGun" from its start and ends 2.059 s later. A touch fire press
// that begins during an inspection is ignored; a press already held keeps firing.

#include "host/core/Handle.h"
#include "weapons/base/UltraRealLauncherBase.h"

namespace gm {
class Animator;
}

class BasicInputExample : public UltraReal::Utilities::UltraRealBehaviorBase {
    GM_COMPONENT(BasicInputExample)
public:
    static constexpr float kRunStepsBeforeRunPose = 7;  // physics steps of running; more starts "run"
    static constexpr double kRunPoseDelay = 0.2;        // game seconds from then to "run" and ResetPos
    static constexpr double kInspectSeconds = 2.059;    // length of the "LookAtGun" inspection
    static constexpr float kRestSpeed = 0.2f;           // metres per second ResetPos moves the gun

    gm::ObjectRef LookDownSights;  // the aim-down-the-sights view of the gun
    gm::ObjectRef Gun;             // the hip view of the gun
    bool firebuttondown = false;   // the touch fire control is held
    bool Pc = false;               // the named desktop (and gamepad) buttons are read
    gm::Ref<gm::Animator> _animator;
    bool inspecting = false;
    bool running = false;          // the run pose was started
    gm::ObjectRef OrgPos;          // the rest position of the gun; not beneath the gun
    float BeenMovingForXTime = 0;  // physics steps counted while the player runs
    // The launcher on this object, taken before the first frame.
    gm::Ref<UltraReal::WeaponSystem::UltraRealLauncherBase> launcher;

    void FireButtonDown();
    void FireButtonUp();
    void LookDownGunSights();  // sights view, controller in sights mode, muzzle on the sight line
    void LookDownIronSigns();  // hip view, controller in iron-sights mode, muzzle back (also at reload)
    // LookDownIronSigns when the sights view shows or the controller aims down the sights: what a
    // gun does as it is put away, so no sights mode outlasts it.
    void leaveSights();
    void Reload();  // "ReloadActive" to each held registry gun
    void InspectGun();
    void ResetPos();
    void run();

    void OnStart() override;
    void OnUpdate() override;

protected:
    void onFixedUpdate() override;

private:
    void showSights(bool sights);
    void readDesktopButtons();
    void reloadLauncher();

    bool playerIdleMissing_ = false;  // the animator lacks "playeridle": one error line, not one a step
};
