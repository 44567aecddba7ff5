#pragma once
// A spawn point that keeps out of the player's view. While `spawn` is set it makes a copy of its
// zombie template at its own position every `timeBetweenSpawns` game seconds, and at each spawn it
// checks whether its spawn point (`spawnLocation`) is on screen; while it is, the point jumps once a
// second to one of four candidates (`spawnLocationOrg`, `spawnLocation1` to `spawnLocation3`, drawn
// evenly; a jump may land where it already is), until a check finds it off screen. A zombie, once
// made, is on its own: the spawner never counts or removes what it made.
//
// Zombies appear at the spawner's own position, so the jumps move where they appear only when the
// level makes `spawnLocation` the spawner's own object or one of its ancestors.
//
// Switching (bound in the level data): SpawnerOff stops spawning at once, also in the middle of a wait;
// SpawnerOn after it starts again, the next zombie `timeBetweenSpawns` later. A spawner whose `spawn`
// is clear when the level starts never spawns, not even after SpawnerOn.
//
// Rules of this game beyond that:
// - One relocation runs per spawner at a time: a spawn while one runs starts none, so a point that
//   stays on screen still jumps once a second however often zombies come.
// - A spawner hidden (which stops its sequences) and shown again starts spawning again when `spawn`
//   is set, the first zombie `timeBetweenSpawns` after it is shown: CountSceneObject throttles
//   spawning by hiding and showing spawners, and a spawner that never came back would end the waves.
// - Without a main camera no spawn point is on screen, so none moves (SpawnPoints.h).

#include <cstdint>

#include "host/core/Handle.h"
#include "host/core/Register.h"
#include "host/core/Value.h"

class Spawner : public gm::Component {
    GM_COMPONENT(Spawner)
public:
    float timeBetweenSpawns = 0.5f;  // game seconds between spawns, and before the first; >= 0.02
    gm::TemplateRef SpawnThis;       // the zombie template
    bool spawneroffon = false;       // set by SpawnerOff; tells SpawnerOn to start again
    bool spawn = false;              // the switch; set in the level data for spawners that run at once
    std::int32_t RandomValue = 0;    // the candidate drawn last, 1 to 4
    gm::ObjectRef spawnLocationOrg;  // candidate 1
    gm::ObjectRef spawnLocation;     // the spawn point that jumps
    gm::ObjectRef spawnLocation1;    // candidates 2 to 4
    gm::ObjectRef spawnLocation2;
    gm::ObjectRef spawnLocation3;
    gm::ObjectRef spawnLocation4;  // slots 5 to 9: kept for the level data, never drawn
    gm::ObjectRef spawnLocation5;
    gm::ObjectRef spawnLocation6;
    gm::ObjectRef spawnLocation7;
    gm::ObjectRef spawnLocation8;

    void SpawnerOn();
    void SpawnerOff();
    // The spawn sequence, started and stopped by this name.
    gm::Sequence DoSpawn();

    bool spawning() const { return spawning_; }
    bool relocating() const { return relocating_; }

protected:
    void onStart() override;
    void onEnable() override;
    void onDisable() override;

private:
    gm::Sequence Relocate();
    void startSpawning();

    bool begun_ = false;  // the first start has run
    bool spawning_ = false;
    bool relocating_ = false;
    bool reportedNoTemplate_ = false;
    bool reportedInterval_ = false;
};
