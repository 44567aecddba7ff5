/*
 * Finds the WeaponSwitch on the registry's PlayerController and hands it the gun; the switch does
 * the actual work, and its result is returned unchanged.
 */
#include "weapons/HoldGun.h"

#include "core/GetReferences.h"
#include "host/core/Host.h"
#include "weapons/WeaponSwitch.h"

bool holdGun(gm::SceneObject& gun) {
    const gm::SceneObject* controller = GetReferences::PlayerController.get();
    WeaponSwitch* weapons = controller ? controller->getComponent<WeaponSwitch>() : nullptr;
    if (!weapons) {
        gun.host().log().error("holdGun: the registry's PlayerController carries no WeaponSwitch; '" +
                               gun.path() + "' is not taken in hand");
        return false;
    }
    return weapons->hold(gun);
}
