#pragma once
// A power-up lying where a zombie fell (BasicDamage activates it at the death). The player collects it
// by coming strictly nearer than 3 m; each object carries one kind flag and acts once:
//
//   kind           effect                                   small caption   big caption (first 1 s)
//   slow time      game time at 0.5 for 10 s of game time   "Slow Time"     "Slow Time"
//   instant kill   every zombie held at health 1, 10 s      "Instant Kill"  "Instant Kill"
//   boom           every zombie killed: a 0.05 s pulse      "Boom"          "     Boom"
//   double points  kills credit the double amounts, 11 s    "Double Points" "Double Points"
//   money drop     +100 coins ("MoneyDrop" to the keeper)   unchanged       "+100 Coins"
//   health pack    AddjustCurrentHealth(20) on the player   unchanged       "+20 Health"
//
// The timed kinds reach the game through the registry's indicator objects (SlowTime, InstantKill,
// Boom, DoublePoints), active exactly while their effect is on; every wait is in game time, so the
// effects stand still while the game is paused and last twice as long in real time under slow time.
// Each timed pick-up first ends the visible state of the others (ClearPerks, speed back to 1); the
// older sequences still run to their end and then switch their own indicator and caption off, even
// when a newer power-up of the same kind switched them on again. A timed power-up's object goes when
// its effect ends; money drops and health packs stay behind, collected, with their visual hidden.
//
// The clock. While the game is paused or over the time scale stays at 0: a pick-up then still counts
// and its effect waits, but it starts no clock. The pause menu's resume restores 0.5 or 1 from its
// slow-time flag (which the pick-up sets by message), a revive restores 1.
//
// While it waits to be collected the power-up's visual turns slowly, by game time, so it stands still
// while time does.

#include "host/core/Handle.h"
#include "host/core/Register.h"

namespace gm {
class Text;
}

class Perks : public gm::Component {
    GM_COMPONENT(Perks)
public:
    static constexpr float kReach = 3;  // metres: a player strictly nearer collects the power-up
    static constexpr float kSpinDegreesPerSecond = 90;  // of game time, while waiting
    static constexpr float kSlowTimeScale = 0.5f;
    static constexpr int kHealthPackHealth = 20;  // health points, through AddjustCurrentHealth

    // Visuals of each kind, hidden at the pick-up (level data; an unset one is skipped).
    gm::ObjectRef slowtimeobject;
    gm::ObjectRef instantkillobject;
    gm::ObjectRef boomobject;
    gm::ObjectRef doublepointsobject;
    gm::ObjectRef moneydropobject;
    gm::ObjectRef healthpackobject;
    // The kind; exactly one is set in the level data, all are cleared at the pick-up.
    bool imaslowtime = false;
    bool imaninstantkill = false;
    bool imaboom = false;
    bool iamdoublepoints = false;
    bool iammoneydrop = false;
    bool iamhealthpack = false;
    gm::Ref<gm::Text> perks;     // small caption: the registry's Perks text, taken before the first frame
    gm::Ref<gm::Text> perksbig;  // big caption: the registry's BigPerks text
    gm::ObjectRef target;        // the registry's Player, taken again whenever it is missing

    // The pick-up test, every frame while the object is active.
    void CheckForPlayerNearBy();
    // Switches off the Boom, InstantKill and DoublePoints indicators and clears both captions; slow
    // time is left running.
    void ClearPerks();
    // End calls, one per timed kind, scheduled at the pick-up (11, 11, 2 and 12 game seconds). The
    // sequences end sooner and take the object, and with it these calls, along; they act only when
    // a sequence was cut short.
    void StartTime();
    void StopInstantKill();
    void StopBoom();
    void StopDoublePoints();

protected:
    void onStart() override;
    void onUpdate() override;

private:
    bool waiting() const;
    gm::SceneObject* visual() const;  // the visual of the kind still waiting, nullptr when none
    void beginTimed(gm::Sequence sequence, gm::Name endCall, double endDelay);
    void setGameSpeed(float scale);
    void captions(const char* small, const char* big);
    void clearCaptionsShowing(const char* effect);
    void disablePickUp();
    void endTimed(const gm::ObjectRef& indicator, const char* effect, const char* offLine);

    gm::Sequence SlowTime();
    gm::Sequence Boom();
    // `indicator` is a registry slot, which lives for the whole run.
    gm::Sequence Lasting(gm::ObjectRef* indicator, gm::ObjectRef kindVisual, const char* caption,
                         double restSeconds, const char* onLine, const char* offLine);
    gm::Sequence Collected(gm::ObjectRef collectedVisual, const char* bigCaption);
};
