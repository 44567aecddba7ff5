#pragma once
// The level's navigation mesh build parameters (see NavMeshBuildSettings in NavMesh.h for units and
// ranges). While one is enabled on an active object it wins over NavMesh::setBuildSettings; changing it
// takes effect at the next build (enabling or disabling it makes one).

#include "host/core/Register.h"
#include "host/nav/NavMesh.h"

namespace gm {

class NavMeshSettings : public Component {
    GM_COMPONENT(NavMeshSettings)
public:
    float agentRadius = NavMeshBuildSettings{}.agentRadius;
    float agentHeight = NavMeshBuildSettings{}.agentHeight;
    float maxClimb = NavMeshBuildSettings{}.maxClimb;
    float maxSlope = NavMeshBuildSettings{}.maxSlope;
    float cellSize = NavMeshBuildSettings{}.cellSize;
    float cellHeight = NavMeshBuildSettings{}.cellHeight;
    std::int32_t pathRequestsPerFrame = NavMeshBuildSettings{}.pathRequestsPerFrame;

    NavMeshBuildSettings toBuildSettings() const;

protected:
    void onEnable() override;
    void onDisable() override;
};

}  // namespace gm
