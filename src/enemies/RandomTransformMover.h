#pragma once
// Moves a transform to one of four candidate positions on request (RandomizeSpawners, bound in the
// level data), and keeps moving it once a second for as long as it was on screen before the move.
// Each step: draw a candidate from 1 to 4 (1 `spawnLocationOrg`, 2 to 4 `spawnLocation1` to
// `spawnLocation3`), note whether `spawnLocation` is on screen, move it to the candidate whatever the
// answer (only the position), and if it was on screen wait one game second and go again.
// Without a main camera nothing is on screen, so a request moves the point once (SpawnPoints.h).

#include <cstdint>

#include "host/core/Handle.h"
#include "host/core/Register.h"

class RandomTransformMover : public gm::Component {
    GM_COMPONENT(RandomTransformMover)
public:
    std::int32_t RandomValue = 0;    // the candidate drawn last, 1 to 4
    gm::ObjectRef spawnLocationOrg;  // candidate 1
    gm::ObjectRef spawnLocation;     // the transform that is moved
    gm::ObjectRef spawnLocation1;    // candidates 2 to 4
    gm::ObjectRef spawnLocation2;
    gm::ObjectRef spawnLocation3;
    gm::ObjectRef spawnLocation4;  // slots 5 to 9: kept for the level data, never drawn
    gm::ObjectRef spawnLocation5;
    gm::ObjectRef spawnLocation6;
    gm::ObjectRef spawnLocation7;
    gm::ObjectRef spawnLocation8;

    // Starts one more relocation; each ends at its first step that found the point off screen.
    void RandomizeSpawners();

private:
    gm::Sequence Relocate();
};
