/*
 * Builds a small scene holding a player, a full set of launchers and a score keeper, for tests of
 * buying and upgrading guns. The constructor makes the HUD texts first, then hangs the guns under
 * PlayerController and stores each one in its registry slot, so code under test reaches the same
 * objects as the checks. The destructor shuts the host down and clears the shared reload flag. The
 * query methods read tags and active flags from the live scene.
 */
#include "shops/BoxUpgradeFixture.h"

#include "core/Messages.h"

namespace gm::test {

GM_REGISTER(ChainSawStandIn, "Test.Shops.ChainSawStandIn", Component) {
    // Registered by name so that a sent "Upgrade" message raises the count.
    t.method<&ChainSawStandIn::Upgrade>("Upgrade");
}

const std::vector<BoxUpgradeFixture::GunSlot>& BoxUpgradeFixture::guns() {
    // Holds the address of each slot, not the gun in it, so a slot that a test reassigns is read
    // with its new value.
    static const std::vector<GunSlot> all = {
        {"M9", &GetReferences::M9},
        {"SR9", &GetReferences::SR9},
        {"Deagle", &GetReferences::Deagle},
        {"SMG", &GetReferences::SMG},
        {"RPG", &GetReferences::RPG},
        {"Sniper", &GetReferences::Sniper},
        {"PlasmaGun", &GetReferences::PlasmaGun},
        {"M4", &GetReferences::M4},
        {"AK47", &GetReferences::AK47},
        {"PizzaGun", &GetReferences::PizzaGun},
        {"UMP", &GetReferences::UMP},
        {"FlareGun", &GetReferences::FlareGun},
    };
    return all;
}

BoxUpgradeFixture::BoxUpgradeFixture() {
    BasicLauncher::reloading = false;  // process-wide: an earlier test may have left it set
    AudioOptions options;
    options.headless = true;
    audio_ = std::make_unique<Audio>(host(), std::move(options));

    SceneObject& hud = make("HUD");
    ammoText = &add<Text>(make("AmmoText", &hud));
    heavyAmmoText = &add<Text>(make("HeavyAmmoText", &hud));
    keeper = &makeWith<HighScore::Score>("ScoreKeeper");
    keeper->coinsText = &add<Text>(make("CoinsText", &hud));

    player = &make("Player");
    player->setTag(std::string(tag::Player));
    body = &add<BoxCollider>(*player);
    sensor = &add<BoxCollider>(*player);
    // The sensor shares the Player tag with the body on the same object, so the trigger flag is
    // what tells the two colliders apart.
    sensor->isTrigger = true;
    controller = &make("PlayerController", player);
    weaponSwitch = &add<WeaponSwitch>(*controller);
    GetReferences::Player = player;
    GetReferences::PlayerController = controller;
    for (const GunSlot& g : guns()) {
        const bool held = std::string(g.name) == "M9";
        SceneObject& o = make(g.name, controller, held);
        o.setTag(std::string(held ? tag::CurrentGun : tag::Gun));
        BasicLauncher& l = add<BasicLauncher>(o);
        l.ammotext = ammoText;
        l.heavyammotext = heavyAmmoText;
        *g.slot = &o;
    }
    chainSaw = &make("ChainSaw", controller, /*active=*/false);
    saw = &add<ChainSawStandIn>(*chainSaw);
    GetReferences::ChainSaw = chainSaw;
    weaponSwitch->MeleeWeapon = chainSaw;
    weaponSwitch->CurrentGun = GetReferences::M9;
    frames(1);  // the keeper reads the (empty) store, the M9 starts
}

BoxUpgradeFixture::~BoxUpgradeFixture() {
    // Runs while audio_ still exists, since members are destroyed after this body.
    host().shutdown();
    BasicLauncher::reloading = false;
}

std::vector<std::string> BoxUpgradeFixture::taggedCurrentGun() const {
    std::vector<std::string> out;
    for (SceneObject* child : controller->children())
        if (child->compareTag(tag::CurrentGun)) out.push_back(child->name());
    return out;
}

std::vector<std::string> BoxUpgradeFixture::activeChildren() const {
    std::vector<std::string> out;
    for (SceneObject* child : controller->children())
        if (child->activeSelf()) out.push_back(child->name());
    return out;
}

void BoxUpgradeFixture::expectOthersPutAway(const SceneObject& held) const {
    for (const GunSlot& g : guns()) {
        const SceneObject& o = **g.slot;
        if (&o == &held) continue;
        EXPECT_EQ(o.tag(), tag::Gun) << o.name();
        EXPECT_FALSE(o.activeSelf()) << o.name();
    }
}

// Leaves the M9 tagged CurrentGun and noted in the switch though hidden, so it is still the
// selected gun while the chainsaw is out.
void BoxUpgradeFixture::takeOutChainSaw() {
    GetReferences::M9->setActive(false);
    chainSaw->setActive(true);
    weaponSwitch->weaponswitched = true;
}

}  // namespace gm::test
