#include "core/GetReferences.h"

#include "host/core/Register.h"

bool GetReferences::isOn(const gm::ObjectRef& slot) {
    const gm::SceneObject* o = slot.get();
    return o && o->activeInHierarchy();
}

void GetReferences::Fill() {
    TutorialButton = TutorialButtonObject;
    StartButton = StartButtonObject;
    InstantKill = InstantKillObject;
    DoublePoints = DoublePointsObject;
    Boom = BoomObject;
    SlowTime = SlowTimeObject;
    Player = PlayerObject;
    PlayerController = PlayerControllerObject;
    TheCanvas = CanvasObject;
    SniperScope = SniperScopeObject;
    HeavyAmmoBooth = HeavyAmmoBoothObject;
    SmallAmmoBooth = SmallAmmoBoothObject;
    Score = ScoreObject;
    Perks = PerksObject;
    BigPerks = BigPerksObject;
    TargetHealth = TargetHealthObject;
    ChainSaw = ChainSawObject;
    M9 = M9Object;
    SR9 = SR9Object;
    Deagle = DeagleObject;
    SMG = SMGObject;
    RPG = RPGObject;
    Sniper = SniperObject;
    PlasmaGun = PlasmaGunObject;
    M4 = M4Object;
    AK47 = AK47Object;
    PizzaGun = PizzaGunObject;
    UMP = UMPObject;
    FlareGun = FlareGunObject;
}

GM_REGISTER(GetReferences, "GetReferences", gm::Component) {
    t.field<&GetReferences::TutorialButtonObject>("TutorialButtonObject");
    t.field<&GetReferences::StartButtonObject>("StartButtonObject");
    t.field<&GetReferences::InstantKillObject>("InstantKillObject");
    t.field<&GetReferences::DoublePointsObject>("DoublePointsObject");
    t.field<&GetReferences::BoomObject>("BoomObject");
    t.field<&GetReferences::SlowTimeObject>("SlowTimeObject");
    t.field<&GetReferences::PlayerObject>("PlayerObject");
    t.field<&GetReferences::PlayerControllerObject>("PlayerControllerObject");
    t.field<&GetReferences::CanvasObject>("CanvasObject");
    t.field<&GetReferences::SniperScopeObject>("SniperScopeObject");
    t.field<&GetReferences::HeavyAmmoBoothObject>("HeavyAmmoBoothObject");
    t.field<&GetReferences::SmallAmmoBoothObject>("SmallAmmoBoothObject");
    t.field<&GetReferences::ScoreObject>("ScoreObject");
    t.field<&GetReferences::PerksObject>("PerksObject");
    t.field<&GetReferences::BigPerksObject>("BigPerksObject");
    t.field<&GetReferences::TargetHealthObject>("TargetHealthObject");
    t.field<&GetReferences::ChainSawObject>("ChainSawObject");
    t.field<&GetReferences::M9Object>("M9Object");
    t.field<&GetReferences::SR9Object>("SR9Object");
    t.field<&GetReferences::DeagleObject>("DeagleObject");
    t.field<&GetReferences::SMGObject>("SMGObject");
    t.field<&GetReferences::RPGObject>("RPGObject");
    t.field<&GetReferences::SniperObject>("SniperObject");
    t.field<&GetReferences::PlasmaGunObject>("PlasmaGunObject");
    t.field<&GetReferences::M4Object>("M4Object");
    t.field<&GetReferences::AK47Object>("AK47Object");
    t.field<&GetReferences::PizzaGunObject>("PizzaGunObject");
    t.field<&GetReferences::UMPObject>("UMPObject");
    t.field<&GetReferences::FlareGunObject>("FlareGunObject");
    t.executionOrder(-1000);  // first in every pass too, so nothing sees a half-made level
}
