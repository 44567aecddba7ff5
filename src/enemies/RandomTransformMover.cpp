/*
 * Runs each request as a sequence of its own that draws, moves and perhaps waits. The sequences
 * share RandomValue and the moved point and have no lock between them, so two requests under way
 * both move the same point, each on its own one-second rhythm.
 */
#include "enemies/RandomTransformMover.h"

#include "enemies/SpawnPoints.h"
#include "host/core/Host.h"

GM_REGISTER(RandomTransformMover, "RandomTransformMover", gm::Component) {
    t.field<&RandomTransformMover::RandomValue>("RandomValue");
    t.field<&RandomTransformMover::spawnLocationOrg>("spawnLocationOrg");
    t.field<&RandomTransformMover::spawnLocation>("spawnLocation");
    t.field<&RandomTransformMover::spawnLocation1>("spawnLocation1");
    t.field<&RandomTransformMover::spawnLocation2>("spawnLocation2");
    t.field<&RandomTransformMover::spawnLocation3>("spawnLocation3");
    t.field<&RandomTransformMover::spawnLocation4>("spawnLocation4");
    t.field<&RandomTransformMover::spawnLocation5>("spawnLocation5");
    t.field<&RandomTransformMover::spawnLocation6>("spawnLocation6");
    t.field<&RandomTransformMover::spawnLocation7>("spawnLocation7");
    t.field<&RandomTransformMover::spawnLocation8>("spawnLocation8");
    t.method<&RandomTransformMover::RandomizeSpawners>("RandomizeSpawners");
}

void RandomTransformMover::RandomizeSpawners() {
    startSequence(Relocate());
}

gm::Sequence RandomTransformMover::Relocate() {
    while (true) {
        RandomValue = host().chance().range(1, 4);
        const gm::SceneObject* point = spawnLocation.get();
        // Noted before the move, because the move changes the position tested. A point on screen
        // that lands off screen therefore moves once more a second later, and that step ends the
        // sequence. An empty spawnLocation counts as off screen.
        const bool wasOnScreen = point && game::onScreen(host(), point->transform().position());
        game::moveToCandidate(spawnLocation, RandomValue, spawnLocationOrg, spawnLocation1, spawnLocation2,
                              spawnLocation3);
        if (!wasOnScreen) co_return;
        co_await gm::wait(1);
    }
}
