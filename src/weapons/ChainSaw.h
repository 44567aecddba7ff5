#pragma once
// The chainsaw, the melee weapon shown in place of the held gun. While the attack control is held
// (ChainSawOn ... ChainSawOff) the saw runs through a cycle of `coolDown` seconds (8), counted down
// in `attackTime`: from 8 down to 3 the attack window is open and the chain runs fast (scroll rate 7),
// then a second at rate 3, a second at rate 2 and a second standing still. A zombie (tag "Ghoul")
// touching the blade while the window is open has its Health written as -damage each physics step,
// which kills it at once for any damage of 0 or more. Every physics step that something touches
// the blade takes a step off the countdown too, so contact makes the cycle run faster.
//
// The chain is a texture scroller (TextureScroll) on the saw's object or `scroller`: its vertical
// rate and its enabled flag follow the cycle; with the saw idle it stands still.
//
// Blood: while the saw runs and a zombie touches the blade, a copy of `Blood` appears at each of the
// three blood points, at most once every kBloodSeconds of game time however many zombies are in the
// blade. The points sit on the blade, so more copies at the same places would show nothing more,
// and twenty zombies in the blade would otherwise make 60 copies a physics step.
//
// Only what the saw meets counts: colliders of the object the saw is carried by (the player's body
// and its volumes, all under the same root) neither speed up the cycle nor feel the blade.
//
// With `Pc`, the named button "Fire1" (mouse, pad trigger) runs the saw while held in play, as the
// touch fire control does through HeldGunControls. Putting the saw away (its object hidden) stops it,
// so it never comes out running with the control let go.

#include "host/core/Handle.h"
#include "host/core/Register.h"
#include "host/core/Value.h"

namespace gm {
class Collider;
class TextureScroll;
}  // namespace gm

class ChainSaw : public gm::Component {
    GM_COMPONENT(ChainSaw)
public:
    static constexpr float kCycleSeconds = 8;
    static constexpr float kAttackUntil = 3;  // attackTime at and above this: the window is open
    static constexpr float kFastRate = 7;     // texture widths a second, the attack window
    static constexpr float kSlowingRate = 3;  // attackTime 2..3
    static constexpr float kSlowRate = 2;     // attackTime 1..2; below 1 the chain stands
    static constexpr double kBloodSeconds = 0.1;

    float damage = 0;     // written into a zombie's health negated
    bool active = false;  // running: the attack control is held
    bool attack = false;  // the attack window is open and a zombie has touched the blade
    bool inrange = false;
    float attackTime = kCycleSeconds;  // seconds left of the cycle
    float coolDown = kCycleSeconds;    // seconds, the length of the cycle
    gm::ObjectRef SoundEffect;         // the running saw's sound: shown while it runs
    gm::TemplateRef Blood;
    gm::ObjectRef WhereToSpawnBlood;
    gm::ObjectRef WhereToSpawnBlood1;
    gm::ObjectRef WhereToSpawnBlood2;
    bool Pc = false;                      // "Fire1" runs the saw too
    gm::Ref<gm::TextureScroll> scroller;  // the chain; the one on the saw's own object when not set

    void ChainSawOn();
    void ChainSawOff();
    void Upgrade();  // damage 1

protected:
    void onStart() override;
    void onUpdate() override;
    void onDisable() override;
    void onTriggerStay(gm::Collider& other) override;
    void onTriggerExit(gm::Collider& other) override;

private:
    void runCycle(float seconds);
    void idle();
    void bleed();
    void readFireButton();
    bool carriedBy(const gm::Collider& other) const;

    double nextBloodAt_ = 0;     // game seconds
    bool heldByButton_ = false;  // "Fire1" started the saw
};
