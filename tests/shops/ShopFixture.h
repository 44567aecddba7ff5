#pragma once
// The player with all twelve guns under its controller (the M9 held, each gun a real BasicLauncher
// writing to the HUD's two count texts), the chainsaw's place, the score keeper, the two ammunition
// booths' objects and the registry filled with them, for the shop tests, with the real weapon switch on
// the controller (it answers "IfMeleeSwitchToGun" and hands guns over: weapons/HoldGun.h).

#include <string>
#include <vector>

#include "core/GetReferences.h"
#include "core/Score.h"
#include "fixtures/HostFixture.h"
#include "host/physics/BoxCollider.h"
#include "host/ui/Text.h"
#include "weapons/BasicLauncher.h"
#include "weapons/WeaponSwitch.h"

namespace gm::test {

class ShopFixture : public HostFixture {
protected:
    using Slot = ObjectRef GetReferences::*;
    struct GunSlot {
        const char* name;
        Slot field;
    };
    static constexpr GunSlot kGuns[] = {
        {"M9", &GetReferences::M9Object},
        {"SR9", &GetReferences::SR9Object},
        {"Deagle", &GetReferences::DeagleObject},
        {"SMG", &GetReferences::SMGObject},
        {"RPG", &GetReferences::RPGObject},
        {"Sniper", &GetReferences::SniperObject},
        {"PlasmaGun", &GetReferences::PlasmaGunObject},
        {"M4", &GetReferences::M4Object},
        {"AK47", &GetReferences::AK47Object},
        {"PizzaGun", &GetReferences::PizzaGunObject},
        {"UMP", &GetReferences::UMPObject},
        {"FlareGun", &GetReferences::FlareGunObject},
    };

    ShopFixture();
    ~ShopFixture() override;

    SceneObject* gun(const std::string& name) const;
    BasicLauncher& launcher(const std::string& name) const;
    // The guns under the controller that are shown, and those tagged "CurrentGun".
    std::vector<std::string> shownGuns() const;
    std::vector<std::string> currentGunTags() const;
    // Brings the chainsaw out as the weapon switch does: the selected gun hidden, its tag kept.
    void chainsawOut();

    GetReferences* registry = nullptr;
    SceneObject* player = nullptr;
    BoxCollider* playerCollider = nullptr;
    BoxCollider* zombieCollider = nullptr;
    SceneObject* controller = nullptr;
    SceneObject* chainsaw = nullptr;
    SceneObject* gunRest = nullptr;  // a child of the controller that is no gun
    WeaponSwitch* weaponSwitch = nullptr;
    HighScore::Score* keeper = nullptr;
    SceneObject* ammoUi = nullptr;  // the HUD's count texts
    SceneObject* heavyAmmoUi = nullptr;
    Text* ammoText = nullptr;
    Text* heavyAmmoText = nullptr;
    SceneObject* smallBooth = nullptr;
    SceneObject* heavyBooth = nullptr;
};

}  // namespace gm::test
