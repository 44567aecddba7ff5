#pragma once
// The player as the box and the upgrade machine see him: the registry, the camera object
// "PlayerController" with the twelve registry guns beneath it (real BasicLaunchers writing to the
// HUD's two ammunition texts; the M9 held, the others put away) and the chainsaw's place, the
// player's body and its sensor sphere, and the score keeper with its HUD texts. Two stand-ins answer
// what the weapon selection and the chainsaw will: "IfMeleeSwitchToGun" on PlayerController and
// "Upgrade" on the chainsaw.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/GetReferences.h"
#include "core/Score.h"
#include "fixtures/HostFixture.h"
#include "host/audio/Audio.h"
#include "host/physics/BoxCollider.h"
#include "host/ui/Text.h"
#include "weapons/BasicLauncher.h"

namespace gm::test {

// Writes down each "IfMeleeSwitchToGun" with the name of the child tagged "CurrentGun" at that moment.
class WeaponSelectionStandIn : public Component {
    GM_COMPONENT(WeaponSelectionStandIn)
public:
    std::vector<std::string> heldWhenTold;
    void IfMeleeSwitchToGun();
};

// Counts the chainsaw's upgrades.
class ChainSawStandIn : public Component {
    GM_COMPONENT(ChainSawStandIn)
public:
    int upgrades = 0;
    void Upgrade() { ++upgrades; }
};

class ShopFixture : public HostFixture {
protected:
    ShopFixture();
    ~ShopFixture() override;

    struct GunSlot {
        const char* name;
        ObjectRef* slot;
    };
    // The twelve guns with their registry slots, in the registry's order.
    static const std::vector<GunSlot>& guns();

    BasicLauncher& gun(const ObjectRef* slot) const { return *(*slot)->getComponent<BasicLauncher>(); }
    // The children of PlayerController tagged "CurrentGun", and those active (the chainsaw's place
    // included): with the rule kept, one and the same gun each.
    std::vector<std::string> taggedCurrentGun() const;
    std::vector<std::string> activeChildren() const;
    // Every gun that is not held is tagged "Gun" and hidden.
    void expectOthersPutAway(const SceneObject& held) const;
    // The chainsaw out in place of the held M9.
    void takeOutChainSaw();

    std::int32_t& coins() { return keeper->coins; }

    std::unique_ptr<Audio> audio_;
    SceneObject* controller = nullptr;
    WeaponSelectionStandIn* selection = nullptr;
    SceneObject* chainSaw = nullptr;
    ChainSawStandIn* saw = nullptr;
    SceneObject* player = nullptr;
    BoxCollider* body = nullptr;    // the player's body, tagged "Player"
    BoxCollider* sensor = nullptr;  // the sensor sphere's place: a trigger with the same tag
    HighScore::Score* keeper = nullptr;
    Text* ammoText = nullptr;
    Text* heavyAmmoText = nullptr;
};

}  // namespace gm::test
