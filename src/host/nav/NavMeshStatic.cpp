/*
 * Registers the two marking options and marks the current mesh dirty on enable and disable, as
 * either changes which colliders count.
 */
#include "host/nav/NavMeshStatic.h"

#include "host/nav/NavMesh.h"

namespace gm {

GM_REGISTER(NavMeshStatic, "NavMeshStatic", Component) {
    t.field<&NavMeshStatic::walkable>("walkable");
    t.field<&NavMeshStatic::includeChildren>("includeChildren");
}

void NavMeshStatic::onEnable() {
    if (NavMesh* mesh = NavMesh::current()) mesh->markDirty();
}

void NavMeshStatic::onDisable() {
    if (NavMesh* mesh = NavMesh::current()) mesh->markDirty();
}

}  // namespace gm
