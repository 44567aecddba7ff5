/*
 * Makes zombies at a fixed point under the same start rules as Spawner: begun_ leaves the first
 * start to onStart, and spawning_ with its RunningFlag keeps startSpawning from starting a second
 * sequence. It also joins the shared list of spawn points, so a stuck zombie can be moved to it.
 */
#include "enemies/SpawnerNoRandomize.h"

#include "enemies/SpawnPoints.h"
#include "host/core/Host.h"

GM_REGISTER(SpawnerNoRandomize, "SpawnerNoRandomize", gm::Component) {
    t.field<&SpawnerNoRandomize::timeBetweenSpawns>("timeBetweenSpawns");
    t.field<&SpawnerNoRandomize::SpawnThis>("SpawnThis");
    t.field<&SpawnerNoRandomize::spawn>("spawn");
    t.method<&SpawnerNoRandomize::DoSpawn>("DoSpawn");
}

namespace {
const gm::Name kDoSpawn{"DoSpawn"};
}

void SpawnerNoRandomize::onStart() {
    begun_ = true;
    startSpawning();
}

void SpawnerNoRandomize::onEnable() {
    game::SpawnPoints::add(*this);
    if (begun_ && spawn) startSpawning();
}

void SpawnerNoRandomize::onDisable() {
    game::SpawnPoints::remove(*this);
}

void SpawnerNoRandomize::startSpawning() {
    if (!spawning_ && object().activeInHierarchy()) startSequence(kDoSpawn);
}

gm::Sequence SpawnerNoRandomize::DoSpawn() {
    if (!spawn) co_return;
    spawning_ = true;
    const game::RunningFlag<SpawnerNoRandomize> running{this, &SpawnerNoRandomize::spawning_};
    // The switch is read after the copy, so clearing it during a wait still lets that round's
    // zombie through.
    do {
        co_await gm::wait(game::spawnInterval(*this, timeBetweenSpawns, reportedInterval_));
        game::spawnCopy(*this, SpawnThis, reportedNoTemplate_);
    } while (spawn);
}
