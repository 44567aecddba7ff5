#pragma once
// What the renderer draws, per host: the mesh renderers, lights and cameras that are enabled on
// objects active in the hierarchy. Components enter in onEnable and leave in onDisable, so the
// renderer never walks the scene and a hidden object costs nothing.

#include <cstdint>
#include <vector>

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

    // Unordered lists keep each member's place in `slot` (-1 when absent) for a constant-time removal.
    template <class T>
    static void add(std::vector<T*>& list, T* item, std::int32_t& slot) {
        if (slot >= 0) return;
        slot = static_cast<std::int32_t>(list.size());
        list.push_back(item);
    }
    template <class T>
    static void remove(std::vector<T*>& list, std::int32_t& slot) {
        if (slot < 0) return;
        T* last = list.back();
        list[static_cast<std::size_t>(slot)] = last;
        last->registrySlot_ = slot;
        list.pop_back();
        slot = -1;
    }
};

}  // namespace gm
