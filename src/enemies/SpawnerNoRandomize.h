#pragma once
// A spawn point that stays put: while `spawn` is set (in the level data) it makes a copy of its
// zombie template at its own position every `timeBetweenSpawns` game seconds, the first that long
// after the level starts. It has no switches. Like Spawner, hidden and shown again it starts over
// when `spawn` is set.

#include "host/core/Register.h"
#include "host/core/Value.h"

class SpawnerNoRandomize : public gm::Component {
    GM_COMPONENT(SpawnerNoRandomize)
public:
    float timeBetweenSpawns = 0.5f;  // game seconds between spawns, and before the first; >= 0.02
    gm::TemplateRef SpawnThis;       // the zombie template
    bool spawn = false;

    // The spawn sequence, started by this name.
    gm::Sequence DoSpawn();

protected:
    void onStart() override;
    void onEnable() override;
    void onDisable() override;

private:
    void startSpawning();

    bool begun_ = false;  // the first start has run
    bool spawning_ = false;
    bool reportedNoTemplate_ = false;
    bool reportedInterval_ = false;
};
