#pragma once
// The player as the box and the upgrade machine see him: the registry, the camera object
// "PlayerController" with the twelve registry guns beneath it (real BasicLaunchers writing to the
// HUD's two ammunition texts; the M9 held, the others put away) and the chainsaw's place, the
// player's body and its sensor sphere, and the score keeper with its HUD texts. The real weapon switch
// on PlayerController; a stand-in on the chainsaw counts its "Upgrade".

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
#include "weapons/WeaponSwitch.h"

namespace gm::test {

// Counts the chainsaw's upgrades.
class ChainSawStandIn : public Component {
    GM_COMPONENT(ChainSawStandIn)
public:
    int upgrades = 0;
    void Upgrade() { ++upgrades; }
};

class BoxUpgradeFixture : public HostFixture {
protected:
    BoxUpgradeFixture();
    ~BoxUpgradeFixture() override;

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
    WeaponSwitch* weaponSwitch = nullptr;  // the real one: it hands guns over (weapons/HoldGun.h)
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
