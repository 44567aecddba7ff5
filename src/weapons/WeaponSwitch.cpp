/*
 * Changes the weapon in hand by switching objects on and off and by retagging the guns. Buttons
 * and switch calls end in SwitchToGun or SwitchToMelee, while purchases and starting pistols first
 * go through select, which settles the tags and CurrentGun before the new gun is shown. The
 * chainsaw's state is held twice: weaponswitched, which the toggle follows, and the chainsaw
 * object's own active flag, which meleeOut reads. The two can differ, so it matters which one a
 * method tests.
 */
#include "weapons/WeaponSwitch.h"

#include <array>
#include <string_view>

#include "core/GetReferences.h"
#include "core/Messages.h"
#include "host/core/Host.h"
#include "host/input/Input.h"
#include "menus/MyPauseMenu.h"
#include "weapons/BasicInputExample.h"
#include "weapons/BasicLauncher.h"
#include "weapons/ZoomOnClick.h"

namespace {

constexpr std::array<std::string_view, WeaponSwitch::kNumberKeys> kNumberButtons = {
    "Weapon 1", "Weapon 2", "Weapon 3", "Weapon 4", "Weapon 5",
    "Weapon 6", "Weapon 7", "Weapon 8", "Weapon 9",
};

bool isGun(const gm::SceneObject& o) {
    return o.compareTag(tag::CurrentGun) || o.compareTag(tag::Gun);
}

}  // namespace

void WeaponSwitch::SwitchWeapon() {
    if (BasicLauncher::reloading) return;
    if (weaponswitched) {
        weaponswitched = false;
        SwitchToGun();
    } else {
        weaponswitched = true;
        SwitchToMelee();
    }
}

void WeaponSwitch::SwitchToGun() {
    setActive(MeleeWeapon, false);
    setActive(CurrentGun, true);
    setActive(AimButton, true);
    setActive(AimButton1, true);
}

// Finds the held gun by its tag and stores it in CurrentGun, which is what SwitchToGun later shows
// again. The tag stays on the gun while it is hidden.
void WeaponSwitch::SwitchToMelee() {
    const std::vector<gm::SceneObject*> guns = object().children();
    if (guns.empty()) return;
    for (gm::SceneObject* child : guns) {
        if (!child->compareTag(tag::CurrentGun)) continue;
        CurrentGun = child;
        // Must come before the gun is hidden: leaveSights ignores a gun that is no longer active,
        // so the sights or scope would stay open.
        leaveSights(child);
        child->setActive(false);
    }
    setActive(MeleeWeapon, true);
    setActive(AimButton, false);
    setActive(AimButton1, false);
}

void WeaponSwitch::IfMeleeSwitchToGun() {
    if (weaponswitched) SwitchToGun();
}

void WeaponSwitch::SelectWeapon(std::int32_t slot) {
    if (BasicLauncher::reloading) return;
    if (slot == kGunSlot) {
        // Cleared even when the gun is already out. After a purchase the flag can be true with the
        // gun shown; pressing slot 1 then sets it false, so the next SwitchWeapon brings the
        // chainsaw out at once instead of spending a press on clearing the flag.
        weaponswitched = false;
        if (meleeOut()) SwitchToGun();
    } else if (slot == kMeleeSlot && !meleeOut()) {
        weaponswitched = true;
        SwitchToMelee();
    }
}

// Reads the object's own flag, so a hidden parent does not change the answer. Without a chainsaw
// object the answer is false.
bool WeaponSwitch::meleeOut() const {
    const gm::SceneObject* melee = MeleeWeapon.get();
    return melee && melee->activeSelf();
}

bool WeaponSwitch::select(gm::SceneObject& gun) {
    // Checked before any tag or active state is touched, so a refusal leaves the guns as they
    // were.
    if (gun.parent() != &object()) {
        host().log().error("WeaponSwitch on '" + object().path() + "': '" + gun.path() +
                           "' is not one of its guns; the gun in hand stays");
        return false;
    }
    for (gm::SceneObject* child : object().children()) {
        // The camera may have children that are not guns; they keep their tag and stay as they
        // are.
        if (child == &gun || !isGun(*child)) continue;
        leaveSights(child);
        if (!child->compareTag(tag::Gun)) child->setTag(std::string(tag::Gun));
        child->setActive(false);
    }
    if (!gun.compareTag(tag::CurrentGun)) gun.setTag(std::string(tag::CurrentGun));
    CurrentGun = &gun;
    return true;
}

bool WeaponSwitch::hold(gm::SceneObject& gun) {
    if (!select(gun)) return false;
    // Runs after select, so SwitchToGun shows the new CurrentGun and not the one just put away. It
    // does nothing while weaponswitched is false, which is why the gun is also activated on the
    // next line.
    IfMeleeSwitchToGun();
    gun.setActive(true);
    return true;
}

// The starting pistols retag as the description has it and, unlike it, also put the old gun away
// and show the new one: retagging alone left two guns in hand, both firing.
void WeaponSwitch::startingGun(const gm::ObjectRef& slot) {
    if (BasicLauncher::reloading) return;
    gm::SceneObject* gun = slot.get();
    if (!gun || !select(*gun)) return;
    // With the chainsaw out the pistol is only recorded as CurrentGun and stays hidden until
    // SwitchToGun shows it.
    if (!meleeOut()) gun->setActive(true);
}

void WeaponSwitch::SwitchToM9() {
    startingGun(GetReferences::M9);
}

void WeaponSwitch::SwitchToSR9() {
    startingGun(GetReferences::SR9);
}

void WeaponSwitch::SwitchToDeagle() {
    startingGun(GetReferences::Deagle);
}

void WeaponSwitch::SwitchToFlareGun() {
    startingGun(GetReferences::FlareGun);
}

// A gun leaving the hand takes its sights view, the controller's sights mode and the sniper's scope
// and zoom with it.
void WeaponSwitch::leaveSights(gm::SceneObject* gun) {
    // select calls this for each other gun; guns already away must not close a scope they did not
    // open.
    if (!gun || !gun->activeInHierarchy()) return;
    if (auto* controls = gun->getComponent<BasicInputExample>()) controls->leaveSights();
    // The zoom component sits on this object and not on the gun, so it is asked whichever gun is
    // leaving.
    if (auto* zoom = object().getComponent<ZoomOnClick>()) zoom->closeScope();
}

void WeaponSwitch::onUpdate() {
    if (Pc) readButtons();
}

void WeaponSwitch::readButtons() {
    const gm::Input* input = gm::Input::current();
    if (!input || !MyPauseMenu::inPlay()) return;
    // Slot n reads name n - 1, so slot 1 is index 0. The lowest pressed slot wins, and the return
    // keeps a wheel turn in the same frame from switching again, even for slots 3 to 9, which pick
    // nothing.
    for (std::int32_t slot = 1; slot <= kNumberKeys; ++slot)
        if (input->getButtonDown(kNumberButtons[static_cast<std::size_t>(slot - 1)])) {
            SelectWeapon(slot);
            return;
        }
    // Joined in one condition because two toggles in a frame would cancel out. The wheel's sign is
    // not used: with two weapons, both directions lead to the other one.
    if (input->getButtonDown("Next Weapon") || input->getButtonDown("Previous Weapon") ||
        input->getAxisRaw("Mouse ScrollWheel") != 0)
        SwitchWeapon();
}

GM_REGISTER(WeaponSwitch, "WeaponSwitch", gm::Component) {
    t.field<&WeaponSwitch::CurrentGun>("CurrentGun");
    t.field<&WeaponSwitch::MeleeWeapon>("MeleeWeapon");
    t.field<&WeaponSwitch::AimButton>("AimButton");
    t.field<&WeaponSwitch::AimButton1>("AimButton1");
    t.field<&WeaponSwitch::weaponswitched>("weaponswitched");
    t.field<&WeaponSwitch::Pc>("Pc");
    t.method<&WeaponSwitch::SwitchWeapon>("SwitchWeapon");
    t.method<&WeaponSwitch::SwitchToGun>("SwitchToGun");
    t.method<&WeaponSwitch::SwitchToMelee>("SwitchToMelee");
    t.method<&WeaponSwitch::IfMeleeSwitchToGun>("IfMeleeSwitchToGun");
    t.method<&WeaponSwitch::SwitchToM9>("SwitchToM9");
    t.method<&WeaponSwitch::SwitchToSR9>("SwitchToSR9");
    t.method<&WeaponSwitch::SwitchToDeagle>("SwitchToDeagle");
    t.method<&WeaponSwitch::SwitchToFlareGun>("SwitchToFlareGun");
    t.method<&WeaponSwitch::SelectWeapon>("SelectWeapon");
}
