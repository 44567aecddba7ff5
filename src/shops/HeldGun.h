#pragma once
// Putting a gun into the player's hands, for the shops that hand one out. The rule it keeps: exactly
// one direct child of the registry's PlayerController is active and tagged "CurrentGun", the gun
// held; the others there are tagged "Gun" and hidden.
//
// A stand-in until weapon selection offers the same operation; when the two are joined, the joined
// one also makes the gun WeaponSwitch.CurrentGun (before "IfMeleeSwitchToGun"), or a purchase made
// with the chainsaw out leaves the old gun as the one the next switch brings back.

namespace gm {
class SceneObject;
}

class BasicLauncher;

namespace game {

// Every direct child of PlayerController tagged "CurrentGun" is retagged "Gun" and hidden.
void putAwayHeldGun();

// `gun`, a direct child of PlayerController, becomes the gun held: the one held before is put away,
// `gun` is tagged "CurrentGun", weapon selection is told to leave the chainsaw ("IfMeleeSwitchToGun"
// to PlayerController, not required while nothing answers it), `gun` is shown and its counts are on
// the HUD. Drawing the gun already held leaves it held.
void holdGun(gm::SceneObject& gun);

// The gun's counts ("magazine|reserve") on the HUD text of its kind, the heavy one for the rocket
// launcher and the pizza gun; that text shows and the other kind's is hidden, so the HUD never keeps
// an earlier gun's counts.
void showCounts(const BasicLauncher& gun);

}  // namespace game
