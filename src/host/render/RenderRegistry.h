#pragma once
// What the renderer draws, per host: the mesh renderers, lights and cameras that are enabled on
// objects active in the hierarchy. Components enter in onEnable and leave in onDisable, so the
// renderer never walks the scene and a hidden object costs nothing.

#include <cstdint>
#include <vector>

#include "host/core/SlotList.h"

namespace gm {

class Host;
class MeshRenderer;
class Light;
class Camera;

struct RenderRegistry {
    std::vector<MeshRenderer*> renderers;  // any order
    std::vector<Light*> lights;            // any order
    std::vector<Camera*> cameras;          // in the order they were enabled

    static RenderRegistry& of(const Host& host);
};

}  // namespace gm
