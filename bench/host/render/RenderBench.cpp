// The CPU half of drawing a frame: 2,000 mesh renderers and 32 point lights, culled against the main
// camera, grouped into instanced batches and the light list, ready for submission. This is the part of
// a frame that grows with the scene; the OpenGL calls that follow are one per batch.
//
// Render.Prepare/draw_list: DrawList::build over the scene: 5 shapes x 4 textures (one of them none)
// in a 50 x 40 grid, each with its own colour, all in front of the camera; counters draw_calls and
// instances.
// Render.Prepare/baseline_world_matrices: only the world matrix of each renderer, the least any
// renderer must do per object per frame.

#include <benchmark/benchmark.h>

#include <string>

#include <glm/gtc/matrix_transform.hpp>

#include "BenchSupport.h"
#include "host/core/Host.h"
#include "host/render/Camera.h"
#include "host/render/DrawList.h"
#include "host/render/Light.h"
#include "host/render/MeshFilter.h"
#include "host/render/MeshRenderer.h"
#include "host/render/RenderRegistry.h"

namespace gm::bench {

namespace {

constexpr int kRenderers = 2'000;
constexpr int kLights = 32;

struct Scene {
    Host host;
    Camera* camera = nullptr;
    Scene() {
        SceneObject* cam = host.createObject("Camera");
        cam->setTag(Camera::kMainCameraTag);
        cam->transform().setPosition({0, 20, -30});
        cam->transform().lookAt({0, 0, 20});
        camera = cam->addComponent<Camera>();
        const char* shapes[] = {"Box", "Sphere", "Capsule", "Cylinder", "Plane"};
        const char* textures[] = {"", "Checker", "Bricks", "Noise"};
        for (int i = 0; i < kRenderers; ++i) {
            SceneObject* o = host.createObject("Thing");
            o->transform().setPosition({static_cast<float>(i % 50) - 25, 0, static_cast<float>(i / 50)});
            o->transform().setEulerAngles({0, static_cast<float>(i * 7 % 360), 0});
            o->addComponent<MeshFilter>()->mesh = shapes[i % 5];
            MeshRenderer* r = o->addComponent<MeshRenderer>();
            r->color = {static_cast<float>(i % 7) / 7, 0.5f, 0.5f, 1};
            if (*textures[(i / 5) % 4]) r->texture = {"texture", textures[(i / 5) % 4]};
        }
        for (int i = 0; i < kLights; ++i) {
            SceneObject* o = host.createObject("Lamp");
            o->transform().setPosition({static_cast<float>(i % 8) * 6 - 21, 2, static_cast<float>(i / 8) * 10});
            o->addComponent<Light>()->range = 8;
        }
    }
};

void drawList(benchmark::State& state) {
    Scene scene;
    MeshLibrary meshes;
    DrawList list;
    list.build(scene.host, *scene.camera, meshes);  // sizes the buffers once
    if (list.instances().size() != static_cast<std::size_t>(kRenderers) || list.localLights().size() != kLights) {
        state.SkipWithError("the scene is not all in view");
        return;
    }
    const std::uint64_t before = allocationCount();
    for (auto _ : state) {
        list.build(scene.host, *scene.camera, meshes);
        benchmark::DoNotOptimize(list.batches().data());
    }
    reportAllocations(state, before);
    reportPerItem(state, "time_per_object", kRenderers);
    state.counters["draw_calls"] = static_cast<double>(list.batches().size());
    state.counters["instances"] = static_cast<double>(list.instances().size());
}
BENCHMARK(drawList)->Name("Render.Prepare/draw_list")->Unit(benchmark::kMicrosecond);

void worldMatrices(benchmark::State& state) {
    Scene scene;
    const auto& renderers = RenderRegistry::of(scene.host).renderers;
    const std::uint64_t before = allocationCount();
    for (auto _ : state) {
        glm::mat4 sum(0);
        for (MeshRenderer* r : renderers) sum += r->transform().localToWorldMatrix();
        benchmark::DoNotOptimize(sum);
    }
    reportAllocations(state, before);
    reportPerItem(state, "time_per_object", kRenderers);
}
BENCHMARK(worldMatrices)->Name("Render.Prepare/baseline_world_matrices")->Unit(benchmark::kMicrosecond);

}  // namespace

}  // namespace gm::bench
