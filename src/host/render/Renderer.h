#pragma once
// Draws the scene with OpenGL 3.3 after the frame's late hooks (HostSystem::render): every enabled
// mesh renderer the camera sees, lit by forward shading with ambient sky and ground light, up to
// DrawList::kMaxDirectionalLights directional and kMaxLocalLights point and spot lights per frame,
// and fog; then the camera's enabled image effects, one full-screen pass each (none for an effect that
// would leave the picture as it is, ImageEffect::changesPicture). The camera is the main
// camera, or without one the first enabled camera; with no camera at all the screen is cleared.
//
// Renderers sharing a mesh, a texture and a texture offset go in one instanced draw call. With a
// headless window the renderer draws nothing (prepare() still works, for benchmarks).
//
// Set-up, once the window is open and before the first frame:
//     gm::Renderer renderer(host, *window);
//     host.addSystem(&renderer);

#include <cstdint>
#include <memory>

#include "host/core/Host.h"
#include "host/render/DrawList.h"

namespace gm {

class Camera;
class Window;

class Renderer : public HostSystem {
public:
    Renderer(Host& host, Window& window);
    ~Renderer() override;
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    void render() override;

    // The CPU half of a frame seen from `camera`, without drawing.
    const DrawList& prepare(const Camera& camera);

    // Of the last drawn frame: draw calls (scene batches and image-effect passes) and instances drawn.
    int lastDrawCalls() const { return lastDrawCalls_; }
    std::size_t lastInstances() const { return list_.instances().size(); }
    std::uint64_t framesDrawn() const { return framesDrawn_; }

private:
    struct Gl;
    Host& host_;
    Window& window_;
    MeshLibrary meshes_;
    DrawList list_;
    std::unique_ptr<Gl> gl_;  // null headless
    int lastDrawCalls_ = 0;
    std::uint64_t framesDrawn_ = 0;
};

}  // namespace gm
