#pragma once
// The registry of well-known scene objects. The level carries one GetReferences; when it is
// created it copies its 29 references into process-wide slots that any component reads by name
// (GetReferences::Player.get()). Loading the level again creates a new registry, which overwrites
// every slot; slots are weak handles, so one whose object has gone reads as empty, never dangles.
//
// The copy happens when the registry is created (its references are set by then at a level load)
// and again first of all in the start pass (execution order -1000), so every reader that looks the
// slots up once before its first frame (BasicDamage, Perks, the zombie attacks) finds them filled,
// and so does a registry whose fields were set after it was made.

#include "host/core/Register.h"
#include "host/core/Handle.h"

class GetReferences : public gm::Component {
    GM_COMPONENT(GetReferences)
public:
    // Level-data fields, one per slot, in the order of the copy.
    gm::ObjectRef TutorialButtonObject;  // may be empty
    gm::ObjectRef StartButtonObject;     // may be empty
    gm::ObjectRef InstantKillObject;
    gm::ObjectRef DoublePointsObject;
    gm::ObjectRef BoomObject;
    gm::ObjectRef SlowTimeObject;
    gm::ObjectRef PlayerObject;
    gm::ObjectRef PlayerControllerObject;
    gm::ObjectRef CanvasObject;
    gm::ObjectRef SniperScopeObject;
    gm::ObjectRef HeavyAmmoBoothObject;
    gm::ObjectRef SmallAmmoBoothObject;
    gm::ObjectRef ScoreObject;
    gm::ObjectRef PerksObject;
    gm::ObjectRef BigPerksObject;
    gm::ObjectRef TargetHealthObject;
    gm::ObjectRef ChainSawObject;
    gm::ObjectRef M9Object;
    gm::ObjectRef SR9Object;
    gm::ObjectRef DeagleObject;
    gm::ObjectRef SMGObject;
    gm::ObjectRef RPGObject;
    gm::ObjectRef SniperObject;
    gm::ObjectRef PlasmaGunObject;
    gm::ObjectRef M4Object;
    gm::ObjectRef AK47Object;
    gm::ObjectRef PizzaGunObject;
    gm::ObjectRef UMPObject;
    gm::ObjectRef FlareGunObject;

    // The slots. They live for the whole program run; only a registry's creation writes them.
    // Indicator slots (InstantKill, DoublePoints, Boom, SlowTime) signal a game-wide power-up by
    // their object being active in the scene.
    inline static gm::ObjectRef TutorialButton;
    inline static gm::ObjectRef StartButton;
    inline static gm::ObjectRef InstantKill;
    inline static gm::ObjectRef DoublePoints;
    inline static gm::ObjectRef Boom;
    inline static gm::ObjectRef SlowTime;
    inline static gm::ObjectRef Player;
    inline static gm::ObjectRef PlayerController;
    inline static gm::ObjectRef TheCanvas;
    inline static gm::ObjectRef SniperScope;
    inline static gm::ObjectRef HeavyAmmoBooth;
    inline static gm::ObjectRef SmallAmmoBooth;
    inline static gm::ObjectRef Score;
    inline static gm::ObjectRef Perks;
    inline static gm::ObjectRef BigPerks;
    inline static gm::ObjectRef TargetHealth;
    inline static gm::ObjectRef ChainSaw;
    inline static gm::ObjectRef M9;
    inline static gm::ObjectRef SR9;
    inline static gm::ObjectRef Deagle;
    inline static gm::ObjectRef SMG;
    inline static gm::ObjectRef RPG;
    inline static gm::ObjectRef Sniper;
    inline static gm::ObjectRef PlasmaGun;
    inline static gm::ObjectRef M4;
    inline static gm::ObjectRef AK47;
    inline static gm::ObjectRef PizzaGun;
    inline static gm::ObjectRef UMP;
    inline static gm::ObjectRef FlareGun;

    // True while the slot's object exists and is active in the scene: how every reader tests an
    // indicator (and the chainsaw being the held weapon).
    static bool isOn(const gm::ObjectRef& slot);

    void Fill();  // copies every field into its slot (for code; level data has nothing to call)

protected:
    void onCreate() override { Fill(); }
    void onStart() override { Fill(); }
};
