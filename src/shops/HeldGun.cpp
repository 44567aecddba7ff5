/*
 * Swaps the gun in the player's hands and brings the HUD counts in line with it. holdGun puts the
 * old gun away, tags and shows the new one, and ends in showCounts, which picks the text and the
 * reserve by comparing the gun with the registry's two heavy ones.
 */
#include "shops/HeldGun.h"

#include <cassert>
#include <string>

#include "core/GetReferences.h"
#include "core/Messages.h"
#include "host/core/Host.h"
#include "host/ui/Text.h"
#include "weapons/BasicLauncher.h"

namespace game {

void putAwayHeldGun() {
    gm::SceneObject* controller = GetReferences::PlayerController.get();
    if (!controller) return;
    for (gm::SceneObject* child : controller->children())
        if (child->compareTag(tag::CurrentGun)) {
            child->setTag(std::string(tag::Gun));
            child->setActive(false);
        }
}

void holdGun(gm::SceneObject& gun) {
    gm::SceneObject* controller = GetReferences::PlayerController.get();
    assert(controller && gun.parent() == controller &&
           "holdGun: fill the registry first and hand it one of PlayerController's own guns");
    // Repeats the assert's condition, because assert expands to nothing when NDEBUG is defined.
    if (!controller || gun.parent() != controller) return;
    // Must run before the new tag is set, or it would find this gun as well and tag it "Gun"
    // again.
    putAwayHeldGun();
    gun.setTag(std::string(tag::CurrentGun));
    gun.host().send(controller, msg::IfMeleeSwitchToGun, gm::kNoArgument, gm::Receiver::Optional);
    gun.setActive(true);
    if (const BasicLauncher* launcher = gun.getComponent<BasicLauncher>()) showCounts(*launcher);
}

void showCounts(const BasicLauncher& gun) {
    const gm::SceneObject* held = &gun.object();
    const bool heavy = held == GetReferences::RPG.get() || held == GetReferences::PizzaGun.get();
    gm::Text* shown = (heavy ? gun.heavyammotext : gun.ammotext).get();
    gm::Text* other = (heavy ? gun.ammotext : gun.heavyammotext).get();
    if (other && other != shown) other->object().setActive(false);
    if (!shown) return;
    // 12 rounds loaded and 90 in reserve read "12|90".
    shown->setText(std::to_string(gun._ammoCount) + "|" +
                   std::to_string(heavy ? gun.HeavyExtraAmmo : gun.ExtraAmmo));
    shown->object().setActive(true);
}

}  // namespace game
