/*
 * Keeps two process-wide object handles, each in a function-local static built at its first use,
 * so neither depends on the order in which source files are initialised.
 */
#include "host/ai/Targets.h"

#include "host/core/SceneObject.h"

namespace gm::ai {
namespace {
ObjectRef& playerSlot() {
    static ObjectRef slot;
    return slot;
}
ObjectRef& patrolRootSlot() {
    static ObjectRef slot;
    return slot;
}
}  // namespace

void Targets::setPlayer(SceneObject* player) {
    playerSlot() = player;
}
SceneObject* Targets::player() {
    return playerSlot().get();
}
void Targets::setPatrolRoot(SceneObject* root) {
    patrolRootSlot() = root;
}
SceneObject* Targets::patrolRoot() {
    return patrolRootSlot().get();
}

}  // namespace gm::ai
