#pragma once
// Putting a gun in the player's hands, for the shops that hand out guns. The guns are the direct
// children of the player's controller object tagged "Gun" or "CurrentGun"; the held one is active and
// tagged "CurrentGun", every other one inactive and tagged "Gun", so that broadcasts to the player
// reach the one gun in hand (the ammunition booths, the score keeper's ammunition sale).
//
// The weapon switch keeps its own note of the selected gun; handing a gun out here does not update
// it, nor does it bring the gun out in place of the chainsaw: the shops send "IfMeleeSwitchToGun"
// for that.

namespace gm {
class SceneObject;
}

namespace game {

// Whether `gun` is one of the guns under `controller`: a direct child tagged "Gun" or "CurrentGun".
bool isGunOf(const gm::SceneObject& controller, const gm::SceneObject& gun);

// Puts away every other gun under `controller` (tag "Gun", inactive) and shows `gun` tagged
// "CurrentGun". Anything but one of its guns (isGunOf) changes nothing.
void holdGun(gm::SceneObject& controller, gm::SceneObject& gun);

// Writes `gun`'s magazine and reserve ("magazine|reserve") into its HUD text: the heavy reserve and
// text for the rocket launcher and the pizza gun, the ordinary ones for every other gun. A gun that
// has never been held shows its full magazine from its first frame on.
void showHeldGunCounts(gm::SceneObject& gun);

}  // namespace game
