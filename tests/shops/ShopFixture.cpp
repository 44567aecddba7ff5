/*
 * Builds the scene the shop tests start from and takes its process-wide traces away afterwards.
 * The constructor makes the player, a zombie and the controller with its guns, of which only the
 * M9 is active and tagged "CurrentGun", then wires them into the registry, fills it and runs one
 * frame. The query methods read names, tags and active state from the controller's direct children
 * at the moment of the call, so they follow whatever a test has changed. The destructor resets the
 * static reload flag and the registry slots, which would otherwise outlive the scene.
 */
#include "shops/ShopFixture.h"

#include <gtest/gtest.h>

namespace gm::test {

ShopFixture::ShopFixture() {
    BasicLauncher::reloading = false;  // process-wide: an earlier test may have left it set
    registry = &makeWith<GetReferences>("Registry");
    player = &make("Player");
    player->setTag("Player");
    playerCollider = &add<BoxCollider>(*player);
    SceneObject& zombie = make("Zombie");
    zombie.setTag("Ghoul");
    zombieCollider = &add<BoxCollider>(zombie);
    controller = &make("PlayerController", player);
    weaponSwitch = &add<WeaponSwitch>(*controller);

    ammoUi = &make("AmmoText");
    ammoText = &add<Text>(*ammoUi);
    heavyAmmoUi = &make("HeavyAmmoText");
    heavyAmmoText = &add<Text>(*heavyAmmoUi);
    for (const GunSlot& g : kGuns) {
        const bool held = std::string(g.name) == "M9";
        SceneObject& o = make(g.name, controller, held);
        o.setTag(held ? "CurrentGun" : "Gun");
        BasicLauncher& l = add<BasicLauncher>(o);
        l.ammotext = ammoText;
        l.heavyammotext = heavyAmmoText;
        // Each table entry names a member of the registry, so this one line stores every gun under
        // its own field.
        registry->*g.field = &o;
    }
    chainsaw = &make("ChainSaw", controller, false);
    weaponSwitch->MeleeWeapon = chainsaw;
    weaponSwitch->CurrentGun = gun("M9");
    gunRest = &make("GunRest", controller);
    keeper = &makeWith<HighScore::Score>("ScoreKeeper");
    smallBooth = &make("SmallAmmoBooth");
    heavyBooth = &make("HeavyAmmoBooth");

    registry->PlayerObject = player;
    registry->PlayerControllerObject = controller;
    registry->ChainSawObject = chainsaw;
    registry->ScoreObject = &keeper->object();
    registry->SmallAmmoBoothObject = smallBooth;
    registry->HeavyAmmoBoothObject = heavyBooth;
    // Comes after all the assignments above, so that the registry is filled from complete fields.
    registry->Fill();
    frames(1);  // the held M9 and the keeper start
}

ShopFixture::~ShopFixture() {
    BasicLauncher::reloading = false;
    // Later tests must not find this fixture's objects in the process-wide slots.
#define SHOP_FIXTURE_CLEAR(slot, field) GetReferences::slot = {};
    // The list macro expands the clearing macro once per slot and field pair; the field is
    // ignored, as the registry object belongs to the scene and only the static slot has to be
    // emptied.
    GETREFERENCES_SLOTS(SHOP_FIXTURE_CLEAR)
#undef SHOP_FIXTURE_CLEAR
}

// Hidden guns are found too, since active state is not looked at. An unknown name marks the test
// as failed but does not stop it, and the caller gets null.
SceneObject* ShopFixture::gun(const std::string& name) const {
    for (SceneObject* child : controller->children())
        if (child->name() == name) return child;
    ADD_FAILURE() << "no gun " << name;
    return nullptr;
}

// The name must be that of a child with a BasicLauncher, because both lookups are dereferenced
// directly.
BasicLauncher& ShopFixture::launcher(const std::string& name) const {
    return *gun(name)->getComponent<BasicLauncher>();
}

std::vector<std::string> ShopFixture::shownGuns() const {
    std::vector<std::string> out;
    for (SceneObject* child : controller->children())
        if (child->activeSelf() && (child->compareTag("Gun") || child->compareTag("CurrentGun")))
            out.push_back(child->name());
    return out;
}

// Active state plays no part here: after chainsawOut() the hidden M9 is still listed, while
// shownGuns() leaves it out.
std::vector<std::string> ShopFixture::currentGunTags() const {
    std::vector<std::string> out;
    for (SceneObject* child : controller->children())
        if (child->compareTag("CurrentGun")) out.push_back(child->name());
    return out;
}

// Hides the held gun without touching its tag or weaponSwitch->CurrentGun, so the gun to return to
// stays known while the chainsaw is out.
void ShopFixture::chainsawOut() {
    for (SceneObject* child : controller->children())
        if (child->compareTag("CurrentGun")) child->setActive(false);
    chainsaw->setActive(true);
    weaponSwitch->weaponswitched = true;
}

}  // namespace gm::test
