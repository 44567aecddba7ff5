#pragma once
// No zombie stays stuck. Once a game second (zombies spread over the second, so a horde checks a few
// at a time) each zombie asks two questions:
// - Is it off the navigation mesh? Its agent found no place on the mesh, or no mesh point lies within
//   `offMeshDistance` of it. Asked only while a mesh is built.
// - Has it been stuck while chasing? Its chase behaviour (the component of type `chaseBehaviour` on
//   its object) is enabled with its "startmoving" field set, and the zombie has come no closer to the
//   player (registry slot Player) for `stuckSeconds` of chasing. Closer means 0.5 m nearer than its
//   nearest since the count began; within `engagedDistance` of the player it is fighting, never stuck;
//   time not chasing (a stagger, a patrol) starts the count again.
// Either answer moves it to the spawn point (SpawnPoints.h) nearest to it that is off screen and has
// the mesh under it, its navigation agent warped there, so it walks in again from where the player is
// not looking. When every spawn point is on screen it waits for a later check. Bodies (tag
// "Dead Ghoul") are left alone.
//
// The chase behaviour is read through its type's field table, by name: the zombie's AI is its own code.

#include <cstdint>
#include <string>

#include "host/core/Handle.h"
#include "host/core/Register.h"

namespace gm {
class NavMeshAgent;
struct FieldInfo;
}  // namespace gm

class StuckZombieRecovery : public gm::Component {
    GM_COMPONENT(StuckZombieRecovery)
public:
    float stuckSeconds = 15;    // game seconds of chasing without coming closer; >= 1
    float engagedDistance = 5;  // metres from the player within which a zombie is never stuck; >= 0
    float offMeshDistance = 1;  // metres, >= 0.1: farther than this from every mesh point is off the mesh
    std::string chaseBehaviour = "BattleBehavior";  // registered type name; its bool "startmoving"
    std::int32_t recoveries = 0;  // times this zombie was moved, for tests and the level's diagnostics

    // The once-a-second check (a repeating delayed call while enabled).
    void CheckStuck();

protected:
    void onStart() override;
    void onEnable() override;
    void onDisable() override;

private:
    bool offMesh() const;
    bool stuckChasing();
    bool chasing() const;
    void restartCount();
    // Nothing is built (no text, no allocation) unless the zombie is moved.
    void recover(bool wasOffMesh);
    float setting(const char* name, float value, float least, float fallback) const;

    gm::Ref<gm::NavMeshAgent> agent_;
    gm::ComponentRef chase_;
    const gm::FieldInfo* startMoving_ = nullptr;
    float nearest_ = 0;    // metres to the player at the last progress; < 0 before the first
    double stuckFor_ = 0;  // game seconds of chasing since then
};
