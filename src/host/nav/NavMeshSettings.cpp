/*
 * Exposes the level's build parameters as fields and marks the current mesh dirty when the
 * component is enabled or disabled. Writing a field marks nothing by itself.
 */
#include "host/nav/NavMeshSettings.h"

namespace gm {

GM_REGISTER(NavMeshSettings, "NavMeshSettings", Component) {
    t.field<&NavMeshSettings::agentRadius>("agentRadius");
    t.field<&NavMeshSettings::agentHeight>("agentHeight");
    t.field<&NavMeshSettings::maxClimb>("maxClimb");
    t.field<&NavMeshSettings::maxSlope>("maxSlope");
    t.field<&NavMeshSettings::cellSize>("cellSize");
    t.field<&NavMeshSettings::cellHeight>("cellHeight");
    t.field<&NavMeshSettings::pathRequestsPerFrame>("pathRequestsPerFrame");
}

NavMeshBuildSettings NavMeshSettings::toBuildSettings() const {
    // The values are matched by position, so this order must follow that of NavMeshBuildSettings.
    return {agentRadius, agentHeight, maxClimb, maxSlope, cellSize, cellHeight, pathRequestsPerFrame};
}

void NavMeshSettings::onEnable() {
    if (NavMesh* mesh = NavMesh::current()) mesh->markDirty();
}

void NavMeshSettings::onDisable() {
    if (NavMesh* mesh = NavMesh::current()) mesh->markDirty();
}

}  // namespace gm
