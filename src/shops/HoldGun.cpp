/*
 * Makes one gun under a controller the held one and writes its counts to the HUD. The two steps
 * are separate: holdGun changes tags and visibility only, and showHeldGunCounts writes text only,
 * so a caller that wants both calls both.
 */
#include "shops/HoldGun.h"

#include <string>

#include "core/GetReferences.h"
#include "core/Messages.h"
#include "host/core/SceneObject.h"
#include "host/ui/Text.h"
#include "weapons/BasicLauncher.h"

namespace game {

namespace {

bool isGun(const gm::SceneObject& o) {
    return o.compareTag(tag::Gun) || o.compareTag(tag::CurrentGun);
}

}  // namespace

bool isGunOf(const gm::SceneObject& controller, const gm::SceneObject& gun) {
    return gun.parent() == &controller && isGun(gun);
}

void holdGun(gm::SceneObject& controller, gm::SceneObject& gun) {
    if (!isGunOf(controller, gun)) return;
    // Every other gun, not only the one tagged "CurrentGun": a gun left showing under "Gun" would be a
    // second gun in hand.
    for (gm::SceneObject* child : controller.children()) {
        // Children with neither gun tag are left alone, and `gun` itself is skipped so that a gun
        // already held is not switched off and on again.
        if (child == &gun || !isGun(*child)) continue;
        child->setTag(std::string(tag::Gun));
        child->setActive(false);
    }
    gun.setTag(std::string(tag::CurrentGun));
    gun.setActive(true);
}

void showHeldGunCounts(gm::SceneObject& gun) {
    const BasicLauncher* launcher = gun.getComponent<BasicLauncher>();
    if (!launcher) return;
    const bool heavy = &gun == GetReferences::RPG.get() || &gun == GetReferences::PizzaGun.get();
    gm::Text* text = (heavy ? launcher->heavyammotext : launcher->ammotext).get();
    // Only the wording changes below; whether the text object is visible is left to others.
    if (!text) return;
    const std::int32_t reserve = heavy ? launcher->HeavyExtraAmmo : launcher->ExtraAmmo;
    text->setText(std::to_string(launcher->_ammoCount) + "|" + std::to_string(reserve));
}

}  // namespace game
