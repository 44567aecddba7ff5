#pragma once
// The damage receiver of every zombie, and the heart of the kill economy. It sets the zombie's
// health from its kind and the run's score (zombies grow tougher as the score rises), shows the
// health of the zombie last hit on the HUD, staggers a badly hurt zombie for a second, and at death
// shuts the zombie down, may drop one power-up or pickup, credits the kill to the score keeper and
// retags the body "Dead Ghoul". It also carries out two power-ups on every zombie, alive or dead:
// instant kill (health held at 1) and the all-kill blast (death handling every frame it is on), both
// only in frames in which game time passes.
//
// Kinds, applied in the order fire, ordinary, slime (the last flag set wins the health):
//   isghoul      5 + score / 400   kill credit "React"  / "DoublePoints"  (double points on)
//   isfireghoul 10 + score / 400   kill credit "React1" / "DoublePoints1"
//   isslimeghoul 15 + score / 400  kill credit "React2" / "DoublePoints2"
// score / 400 is whole-number division. A zombie with no kind flag keeps its level-data health and
// credits like an ordinary one.
//
// Drops are activated in place. A drop that is part of the zombie's own tree is moved out of it
// first (keeping its place in the world), so the pickup outlives the body it fell from.

#include <cstdint>

#include "host/core/Handle.h"
#include "host/core/Value.h"
#include "weapons/base/UltraRealDamageBase.h"

namespace gm {
class Animator;
class AudioSource;
class NavMeshAgent;
class Text;
}  // namespace gm

class BasicDamage : public UltraReal::WeaponSystem::UltraRealDamageBase {
    GM_COMPONENT(BasicDamage)
public:
    gm::Ref<gm::Animator> animator;     // own animator, taken before the first frame
    gm::Ref<gm::NavMeshAgent> Navmesh;  // own agent, taken before the first frame
    bool isfireghoul = false;
    bool isslimeghoul = false;
    bool isghoul = false;
    bool crawler = false;      // no death animation: the body goes at the end of the frame
    bool instantkill = false;  // held at health 1 by the instant-kill power-up
    bool perkdropped = false;  // at most one drop per zombie
    gm::ObjectRef ScoreInt;    // the score keeper's object (registry slot Score)
    gm::ObjectRef MoneyDrop;
    gm::ObjectRef HealthPack;
    gm::ObjectRef SlowTimePerkObject;
    gm::ObjectRef BoomPerkObject;
    gm::ObjectRef InstantKillPerkObject;
    gm::ObjectRef DoublePointsPerkObject;
    std::int32_t RandomValue = 0;     // the first drop roll of the last death, 40..99
    gm::Ref<gm::Text> targetshealth;  // HUD text of the last zombie hit (registry slot TargetHealth)
    gm::ObjectRef Ghoul;              // own object, taken before the first frame
    gm::AssetRef _damagedSound;
    gm::AssetRef _attackSound;
    gm::AssetRef _deathSound;
    gm::Ref<gm::AudioSource> _audioSource;  // no source means no sounds
    bool AnimationPlaying = false;          // true for the one second of a stagger

    void OnDamaged(float damage) override;
    void OnDeath() override;
    // End of the stagger (a delayed call one second after it starts).
    void DamageFinished();
    // A zombie blow: the attack sound, while the zombie is not nearly dead.
    void attacksound();

protected:
    void onStart() override;
    void onUpdate() override;

private:
    void setHealthByKind();
    void shutDown();
    void rollForDrop();
    void creditKill();
    void activateDrop(const gm::ObjectRef& drop);
    void playOnce(const gm::AssetRef& sound);
};
