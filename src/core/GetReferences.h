#pragma once
// The registry of well-known scene objects. The level carries one GetReferences; when it is
// created it copies each of its references into a process-wide slot that any component reads by
// name (GetReferences::Player.get()). Loading the level again creates a new registry, which overwrites
// every slot; slots are weak handles, so one whose object has gone reads as empty, never dangles.
//
// The copy happens when the registry is created (its references are set by then at a level load)
// and again first of all in the start pass (execution order -1000), so every reader that looks the
// slots up once before its first frame (BasicDamage, Perks, the zombie attacks) finds them filled,
// and so does a registry whose fields were set after it was made.

#include "host/core/Handle.h"
#include "host/core/Register.h"

// Every slot, in the order of the copy: X(slot, level-data field). This one list declares both, copies
// one into the other and registers the field, so a new slot is one line here.
// Indicator slots (InstantKill, DoublePoints, Boom, SlowTime) signal a game-wide power-up by their
// object being active in the scene. TutorialButton and StartButton may be empty.
#define GETREFERENCES_SLOTS(X)                  \
    X(TutorialButton, TutorialButtonObject)     \
    X(StartButton, StartButtonObject)           \
    X(InstantKill, InstantKillObject)           \
    X(DoublePoints, DoublePointsObject)         \
    X(Boom, BoomObject)                         \
    X(SlowTime, SlowTimeObject)                 \
    X(Player, PlayerObject)                     \
    X(PlayerController, PlayerControllerObject) \
    X(TheCanvas, CanvasObject)                  \
    X(SniperScope, SniperScopeObject)           \
    X(HeavyAmmoBooth, HeavyAmmoBoothObject)     \
    X(SmallAmmoBooth, SmallAmmoBoothObject)     \
    X(Score, ScoreObject)                       \
    X(Perks, PerksObject)                       \
    X(BigPerks, BigPerksObject)                 \
    X(TargetHealth, TargetHealthObject)         \
    X(ChainSaw, ChainSawObject)                 \
    X(M9, M9Object)                             \
    X(SR9, SR9Object)                           \
    X(Deagle, DeagleObject)                     \
    X(SMG, SMGObject)                           \
    X(RPG, RPGObject)                           \
    X(Sniper, SniperObject)                     \
    X(PlasmaGun, PlasmaGunObject)               \
    X(M4, M4Object)                             \
    X(AK47, AK47Object)                         \
    X(PizzaGun, PizzaGunObject)                 \
    X(UMP, UMPObject)                           \
    X(FlareGun, FlareGunObject)

#define GETREFERENCES_FIELD(slotName, fieldName) gm::ObjectRef fieldName;
#define GETREFERENCES_SLOT(slotName, fieldName) inline static gm::ObjectRef slotName;

class GetReferences : public gm::Component {
    GM_COMPONENT(GetReferences)
public:
    // Level-data fields, one per slot.
    GETREFERENCES_SLOTS(GETREFERENCES_FIELD)

    // The slots. They live for the whole program run; only a registry's creation writes them.
    GETREFERENCES_SLOTS(GETREFERENCES_SLOT)

    // True while the slot's object exists and is active in the scene: how every reader tests an
    // indicator (and the chainsaw being the held weapon).
    static bool isOn(const gm::ObjectRef& slot);

    void Fill();  // copies every field into its slot (for code; level data has nothing to call)

protected:
    void onCreate() override { Fill(); }
    void onStart() override { Fill(); }
};

#undef GETREFERENCES_FIELD
#undef GETREFERENCES_SLOT
