#pragma once
// The one rule for putting a gun in the player's hands, for everything that hands one over (the
// wall-gun stations, the mystery box, the weapon switch itself): afterwards exactly one direct child
// of the registry's PlayerController is tagged "CurrentGun", `gun`, and it is the one gun shown;
// every other gun is tagged "Gun" and hidden. The chainsaw, when out, is put away as a purchase puts
// it away ("IfMeleeSwitchToGun"), so a caller need not send that message as well. The HUD's counts
// follow (each gun shows its own while it is shown), and the sights and scope of the gun put away
// are left. See WeaponSwitch::hold.
//
// It does not test BasicLauncher::reloading: a purchase must refuse a busy gun before it charges.
//
// False, with one error line and nothing changed, when the PlayerController carries no
// WeaponSwitch or `gun` is not one of its direct children.

namespace gm {
class SceneObject;
}

bool holdGun(gm::SceneObject& gun);
