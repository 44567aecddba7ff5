/*
 * Runs two sequences: DoSpawn waits and makes a zombie each round, and Relocate, started from
 * those rounds, moves the spawn point while it is on screen. Start, enable and SpawnerOn all go
 * through startSpawning. spawning_ and relocating_ keep a second copy of either sequence from
 * being started there, and a RunningFlag clears each of them however the sequence ends, so that a
 * later start is not refused.
 */
#include "enemies/Spawner.h"

#include "enemies/SpawnPoints.h"
#include "host/core/Host.h"

GM_REGISTER(Spawner, "Spawner", gm::Component) {
    t.field<&Spawner::timeBetweenSpawns>("timeBetweenSpawns");
    t.field<&Spawner::SpawnThis>("SpawnThis");
    t.field<&Spawner::spawneroffon>("spawneroffon");
    t.field<&Spawner::spawn>("spawn");
    t.field<&Spawner::RandomValue>("RandomValue");
    t.field<&Spawner::spawnLocationOrg>("spawnLocationOrg");
    t.field<&Spawner::spawnLocation>("spawnLocation");
    t.field<&Spawner::spawnLocation1>("spawnLocation1");
    t.field<&Spawner::spawnLocation2>("spawnLocation2");
    t.field<&Spawner::spawnLocation3>("spawnLocation3");
    t.field<&Spawner::spawnLocation4>("spawnLocation4");
    t.field<&Spawner::spawnLocation5>("spawnLocation5");
    t.field<&Spawner::spawnLocation6>("spawnLocation6");
    t.field<&Spawner::spawnLocation7>("spawnLocation7");
    t.field<&Spawner::spawnLocation8>("spawnLocation8");
    t.method<&Spawner::SpawnerOn>("SpawnerOn");
    t.method<&Spawner::SpawnerOff>("SpawnerOff");
    t.method<&Spawner::DoSpawn>("DoSpawn");
}

namespace {
const gm::Name kDoSpawn{"DoSpawn"};
constexpr double kRelocationSeconds = 1;  // game seconds between two jumps of a point on screen
}  // namespace

void Spawner::onStart() {
    // Until this is set onEnable starts nothing, which leaves the first start to onStart.
    begun_ = true;
    startSpawning();
}

void Spawner::onEnable() {
    game::SpawnPoints::add(*this);
    // Shown again after being hidden, which stopped the sequence.
    if (begun_ && spawn) startSpawning();
}

void Spawner::onDisable() {
    game::SpawnPoints::remove(*this);
}

void Spawner::SpawnerOn() {
    // Set before startSpawning, because DoSpawn returns at once while spawn is clear.
    spawn = true;
    if (spawneroffon) startSpawning();
    spawneroffon = false;
}

void Spawner::SpawnerOff() {
    spawn = false;
    // Clearing spawn is not enough during a wait: the loop tests it only after the copy, so one
    // more zombie would appear.
    if (!spawneroffon) stopSequence(kDoSpawn);
    spawneroffon = true;
}

// Hidden, it cannot run a sequence; showing it starts one (onEnable).
void Spawner::startSpawning() {
    if (!spawning_ && object().activeInHierarchy()) startSequence(kDoSpawn);
}

gm::Sequence Spawner::DoSpawn() {
    if (!spawn) co_return;
    spawning_ = true;
    const game::RunningFlag<Spawner> running{this, &Spawner::spawning_};
    do {
        // Worked out anew each round, so a changed timeBetweenSpawns counts from the next wait.
        co_await gm::wait(game::spawnInterval(*this, timeBetweenSpawns, reportedInterval_));
        if (!relocating_) startSequence(Relocate());
        game::spawnCopy(*this, SpawnThis, reportedNoTemplate_);
    } while (spawn);
}

gm::Sequence Spawner::Relocate() {
    relocating_ = true;
    const game::RunningFlag<Spawner> running{this, &Spawner::relocating_};
    while (true) {
        RandomValue = host().chance().range(1, 4);
        const gm::SceneObject* point = spawnLocation.get();
        // Tested before the move, unlike in RandomTransformMover: a point off screen stays where
        // it is, though RandomValue has already changed.
        if (!point || !game::onScreen(host(), point->transform().position())) co_return;
        game::moveToCandidate(spawnLocation, RandomValue, spawnLocationOrg, spawnLocation1, spawnLocation2,
                              spawnLocation3);
        co_await gm::wait(kRelocationSeconds);
    }
}
