#pragma once
// Where zombies come into the level, and whether the player can see a point there.
//
// On screen: the point's position in the main camera's viewport lies strictly inside the screen
// (0 < x < 1 and 0 < y < 1) and in front of the camera (z > 0). Without a main camera (headless runs,
// menus) no point is on screen: there is no view to keep zombies out of.
//
// The spawn points are the own positions of the spawners (Spawner, SpawnerNoRandomize): zombies are
// made there. A spawner counts while it is enabled on an active object.

#include <cstdint>
#include <glm/vec3.hpp>
#include <span>

#include "host/core/Handle.h"
#include "host/core/Value.h"

namespace gm {
class Component;
class Host;
}  // namespace gm

namespace game {

// What the spawners share.
// The interval as used: `asked` when it is a number of at least 0.02 s (shorter would make a zombie
// every frame or two, a mistake in the level data), else 0.02 with one error line per spawner.
double spawnInterval(const gm::Component& spawner, float asked, bool& reported);
// A copy of `zombie` at the spawner's own position and rotation, with no parent. Without a template,
// one error line per spawner and nothing made.
void spawnCopy(const gm::Component& spawner, const gm::TemplateRef& zombie, bool& reported);

// Clears a "sequence running" flag of a component as the sequence ends, also when the host drops the
// sequence without resuming it (its object hidden or destroyed). A local of the sequence.
template <class C>
struct RunningFlag {
    gm::Ref<C> owner;
    bool C::*flag;
    ~RunningFlag() {
        if (C* c = owner.get()) c->*flag = false;
    }
};

bool onScreen(const gm::Host& host, glm::vec3 world);

// Moves `moved` to the position of candidate `drawn` (1: `first`, 2 to 4: `second` to `fourth`); only
// the position is copied, not the rotation. An empty reference, or a number outside 1 to 4, moves nothing.
void moveToCandidate(const gm::ObjectRef& moved, std::int32_t drawn, const gm::ObjectRef& first,
                     const gm::ObjectRef& second, const gm::ObjectRef& third, const gm::ObjectRef& fourth);

class SpawnPoints {
public:
    static void add(gm::Component& spawner);
    static void remove(gm::Component& spawner);
    // Every counted spawner, of every host, in no particular order.
    static std::span<gm::Component* const> all();
};

}  // namespace game
