#pragma once
// The game's named messages and tags, in one place. Components call each other's
// methods by these exact names, so a name here is part of the interface between two components:
// renaming one breaks a receiver somewhere else without a compile error.
//
// Messages (sender → target → receiver; required unless marked optional):
//   SlowTimeActive / SlowTimeNotActive   Perks → TheCanvas → MyPauseMenu
//   MoneyDrop                            Perks → Score → HighScore.Score
//   React, React1, React2                BasicDamage at a kill → Score (plain, fire, slime zombie)
//   DoublePoints, DoublePoints1, DoublePoints2   the same while double points is on
//   CountOnSpawn / CountOnDeath          BasicDamage → TheCanvas → ZombieCounter (the HUD's live count)
//   attacksound                          zombie attacks → the zombie's own object → BasicDamage
//   ApplyDamage(float)                   projectiles → the hit object → UltraRealDamageBase (optional)
//   DisableRigidAmmo                     BasicAmmoRayCast → own object → BasicAmmoRigidBody (optional)
//   MoveMuzzle / MoveMuzzleBackToOrg     weapon controls → the gun → BasicLauncher (optional from the
//                                        touch aim controls, required from the desktop "Fire2" button)
//   ReloadActive                         weapon controls → each active gun slot (optional for Sniper)
//   ReloadSniper                         BasicLauncher.Reload → Sniper → SniperReload (optional)
//   SetMuzzleToOrgOnEnable               OnEnableSetMuzzleToOrg → own object → BasicLauncher
//   CheckAmmo / CheckHeavyAmmo           ammo booths, broadcast to Player (optional)
//   SmallAmmo / HeavyAmmo / AmmoIsFull   BasicLauncher → the ammo booths → AmmoShop
//   BuyAmmo / BuyHeavyAmmo               score keeper (broadcast to Player), gun stations, mystery box
//   IfMeleeSwitchToGun                   gun stations, mystery box → PlayerController → WeaponSwitch
//   GunCostSniper .. GunCostUMP, GunCostPizzaGun, cost, UpgradeCost, NightVisionCost
//                                        the shops → the score keeper's object (the wall-gun
//                                        stations call HighScore::Score::chargeForGun instead, which
//                                        says whether it charged)
//   Upgrade                              UpgradeMachine, once charged → the weapon → BasicLauncher, ChainSaw
//   SetHighScore, OnlyAddHighScoreWhenYouGetANewHighScore
//                                        HighScore.Score → its dreamloPrefab → dreamloLeaderBoard
//   FirstTime                            LoadStartMenu → the object named "dreamloPrefab" (optional)
//   LookDownIronSigns                    BasicLauncher.Reload → the gun's BasicInputExample (called directly)
//                                        and flaregun.Reload
//   SetNormalFieldOfView(float)          ViewSettings → PlayerController, broadcast → ZoomOnClick (optional)
//
// Delayed calls a component schedules on its own methods (invoke), with who schedules them:
//   StopTime                             MyPauseMenu.OnPause, pauseDelay later
//   CheckWhichButtonToDisplay            Health.BuyArmour, 0.2 s later; EnableObjectOnCollide.BuyGun,
//                                        0.2 s later; MysteryBox, 0.2 s after each draw
//   Check                                NightVisionBooth and UpgradeMachine, 0.2 s after each purchase
//                                        attempt; AmmoShop.CheckWhichButtonToDisplay, 0.2 s later
//   DisableHurtImage                     Health, 3 s after a zombie leaves its trigger volume
//   DamageFinished                       BasicDamage at a hit that staggers the zombie
//   ResetMotionPivotPos / ResetRotation  BasicLauncher after a shot and at a reload
//   ResetMotionPivotPos                  flaregun after a shot and a reload (ends the guns' busy state)
//   ResetPos                             BasicInputExample: 2.059 s after InspectGun, 0.2 s after the run
//                                        pose starts, and at once every physics step of standing
//   run                                  BasicInputExample, 0.2 s after more than 7 physics steps of running
//   SetActiveFalse                       DisableOnEnable, 2 s (isboom) or 11 s after each enabling
//   StartTime / StopInstantKill          Perks at a slow-time / instant-kill pick-up, 11 s later
//   StopBoom / StopDoublePoints          Perks at a boom / double-points pick-up, 2 s / 12 s later
//   DisableMag / EnableMag               SniperReload, 0.5 s and 1.5 s into a sniper reload

#include <string_view>

#include "host/core/Name.h"

namespace msg {

inline const gm::Name SlowTimeActive{"SlowTimeActive"};
inline const gm::Name SlowTimeNotActive{"SlowTimeNotActive"};
inline const gm::Name MoneyDrop{"MoneyDrop"};
inline const gm::Name React{"React"};
inline const gm::Name React1{"React1"};
inline const gm::Name React2{"React2"};
inline const gm::Name DoublePoints{"DoublePoints"};
inline const gm::Name DoublePoints1{"DoublePoints1"};
inline const gm::Name DoublePoints2{"DoublePoints2"};
inline const gm::Name CountOnSpawn{"CountOnSpawn"};
inline const gm::Name CountOnDeath{"CountOnDeath"};
inline const gm::Name attacksound{"attacksound"};
inline const gm::Name ApplyDamage{"ApplyDamage"};
inline const gm::Name DisableRigidAmmo{"DisableRigidAmmo"};
inline const gm::Name MoveMuzzle{"MoveMuzzle"};
inline const gm::Name MoveMuzzleBackToOrg{"MoveMuzzleBackToOrg"};
inline const gm::Name ReloadActive{"ReloadActive"};
inline const gm::Name ReloadSniper{"ReloadSniper"};
inline const gm::Name SetNormalFieldOfView{"SetNormalFieldOfView"};
inline const gm::Name SetMuzzleToOrgOnEnable{"SetMuzzleToOrgOnEnable"};
inline const gm::Name CheckAmmo{"CheckAmmo"};
inline const gm::Name CheckHeavyAmmo{"CheckHeavyAmmo"};
inline const gm::Name SmallAmmo{"SmallAmmo"};
inline const gm::Name HeavyAmmo{"HeavyAmmo"};
inline const gm::Name AmmoIsFull{"AmmoIsFull"};
inline const gm::Name BuyAmmo{"BuyAmmo"};
inline const gm::Name BuyHeavyAmmo{"BuyHeavyAmmo"};
inline const gm::Name IfMeleeSwitchToGun{"IfMeleeSwitchToGun"};
inline const gm::Name GunCostSniper{"GunCostSniper"};
inline const gm::Name GunCostM4{"GunCostM4"};
inline const gm::Name GunCostSMG{"GunCostSMG"};
inline const gm::Name GunCostRPG{"GunCostRPG"};
inline const gm::Name GunCostAK{"GunCostAK"};
inline const gm::Name GunCostUMP{"GunCostUMP"};
inline const gm::Name GunCostPizzaGun{"GunCostPizzaGun"};
inline const gm::Name cost{"cost"};
inline const gm::Name UpgradeCost{"UpgradeCost"};
inline const gm::Name Upgrade{"Upgrade"};
inline const gm::Name NightVisionCost{"NightVisionCost"};
inline const gm::Name SetHighScore{"SetHighScore"};
inline const gm::Name OnlyAddHighScoreWhenYouGetANewHighScore{"OnlyAddHighScoreWhenYouGetANewHighScore"};
inline const gm::Name FirstTime{"FirstTime"};
inline const gm::Name LookDownIronSigns{"LookDownIronSigns"};

inline const gm::Name StopTime{"StopTime"};
inline const gm::Name CheckWhichButtonToDisplay{"CheckWhichButtonToDisplay"};
inline const gm::Name Check{"Check"};
inline const gm::Name DisableHurtImage{"DisableHurtImage"};
inline const gm::Name DamageFinished{"DamageFinished"};
inline const gm::Name ResetMotionPivotPos{"ResetMotionPivotPos"};
inline const gm::Name ResetRotation{"ResetRotation"};
inline const gm::Name ResetPos{"ResetPos"};
inline const gm::Name run{"run"};
inline const gm::Name SetActiveFalse{"SetActiveFalse"};
inline const gm::Name StartTime{"StartTime"};
inline const gm::Name StopInstantKill{"StopInstantKill"};
inline const gm::Name StopBoom{"StopBoom"};
inline const gm::Name StopDoublePoints{"StopDoublePoints"};
inline const gm::Name DisableMag{"DisableMag"};
inline const gm::Name EnableMag{"EnableMag"};

}  // namespace msg

// Tags. The level data sets them; the code itself only ever writes Gun, CurrentGun and DeadGhoul.
namespace tag {

inline constexpr std::string_view Player = "Player";
inline constexpr std::string_view Ghoul = "Ghoul";
inline constexpr std::string_view DeadGhoul = "Dead Ghoul";  // a corpse no longer counts as a zombie
inline constexpr std::string_view Enemy = "Enemy";
inline constexpr std::string_view ArmourBooth = "ArmourBooth";
inline constexpr std::string_view Wall = "Wall";
inline constexpr std::string_view Wood = "Wood";
inline constexpr std::string_view rocket = "rocket";
inline constexpr std::string_view Gun = "Gun";
inline constexpr std::string_view CurrentGun = "CurrentGun";

}  // namespace tag
