// Drawing a frame of 2,000 mesh renderers and 32 point lights: 5 shapes x 4 textures (one of them
// none) in a 50 x 40 grid, each with its own colour, all in front of the camera.
//
// The CPU half, culling and batching, with no OpenGL (runs anywhere):
// Render.Prepare/draw_list: DrawList::build over the scene: the renderers culled against the main
// camera, grouped into instanced batches and the light list, ready for submission; counters
// draw_calls and instances.
// Render.Prepare/baseline_world_matrices: only the world matrix of each renderer, the least any
// renderer must do per object per frame.
//
// The whole frame on OpenGL, in a 1280 x 720 window, each iteration ending in glFinish, so the
// figures hold the drawing itself and not only its queueing (needs a display; without one these
// report an error saying how to run them):
// Render.Frame/renderer: Renderer::render (the CPU half, lights and instances uploaded, the batches
// drawn lit and fogged into the scene's frame buffer, copied to the window), then present.
// Render.Frame/renderer_without_lights: the same scene without its 32 lamps.
// Render.Frame/baseline_raw_draws: the same batches (same meshes, instance counts and instance data,
// uploaded once before timing) drawn straight into the window by a plain unlit shader, then present:
// the floor for these draw calls.
// Render.Frame/baseline_clear_present: an empty frame, clear and present: the floor of any frame.

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <cstddef>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <memory>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "host/core/Host.h"
#include "host/render/Camera.h"
#include "host/render/DrawList.h"
#include "host/render/Light.h"
#include "host/render/MeshFilter.h"
#include "host/render/MeshRenderer.h"
#include "host/render/RenderRegistry.h"
#include "host/render/Renderer.h"
#include "host/render/Window.h"

namespace gm::bench {

namespace {

constexpr int kRenderers = 2'000;
constexpr int kLights = 32;

struct Scene {
    Host host;
    Camera* camera = nullptr;
    explicit Scene(int lights = kLights) {
        SceneObject* cam = host.createObject("Camera");
        cam->setTag(Camera::kMainCameraTag);
        cam->transform().setPosition({0, 20, -30});
        cam->transform().lookAt({0, 0, 20});
        camera = cam->addComponent<Camera>();
        const MeshShape shapes[] = {MeshShape::Box, MeshShape::Sphere, MeshShape::Capsule,
                                    MeshShape::Cylinder, MeshShape::Plane};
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
        for (int i = 0; i < lights; ++i) {
            SceneObject* o = host.createObject("Lamp");
            o->transform().setPosition(
                {static_cast<float>(i % 8) * 6 - 21, 2, static_cast<float>(i / 8) * 10});
            o->addComponent<Light>()->range = 8;
        }
    }
};

void drawList(benchmark::State& state) {
    Scene scene;
    MeshLibrary meshes;
    DrawList list;
    list.build(scene.host, *scene.camera, meshes);  // sizes the buffers once
    if (list.instances().size() != static_cast<std::size_t>(kRenderers) ||
        list.localLights().size() != kLights) {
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

// ---- the whole frame on OpenGL --------------------------------------------------------------------

constexpr int kWindowWidth = 1280, kWindowHeight = 720;

// One window for every benchmark of the run, opened by the first: an X server resets when its last
// client leaves, and a window opened in that moment fails (Xvfb without -noreset does so).
Window* sharedWindow(benchmark::State& state) {
    static std::string error;
    static const std::unique_ptr<Window> window = [] {
        WindowOptions options;
        options.width = kWindowWidth;
        options.height = kWindowHeight;
        options.vsync = false;  // time the work, not the display's refresh
        std::unique_ptr<Window> w = Window::open(options, &error);
        if (w && (w->width() != kWindowWidth || w->height() != kWindowHeight)) {
            error = "the window is not " + std::to_string(kWindowWidth) + " x " +
                    std::to_string(kWindowHeight) + " pixels; give the display a larger screen";
            w.reset();
        }
        return w;
    }();
    if (!window) {
        const std::string why = "no window (" + error +
                                "): run under xvfb-run -a -s \"-screen 0 1600x900x24\" "
                                "gravemoor_bench --benchmark_filter=Render.Frame";
        state.SkipWithError(why.c_str());
    }
    return window.get();
}

// Everything drawn is on the screen.
void finishFrame(Window& window) {
    window.present();
    glFinish();
}

// Before timing: the first frames make the meshes, textures and frame buffers, and the driver
// compiles its variants of the shaders (Mesa's software OpenGL still does in the second frame).
constexpr int kWarmUpFrames = 3;

void frameRenderer(benchmark::State& state, int lights) {
    Window* window = sharedWindow(state);
    if (!window) return;
    Scene scene(lights);
    Renderer renderer(scene.host, *window);
    for (int i = 0; i < kWarmUpFrames; ++i) {
        renderer.render();
        finishFrame(*window);
    }
    if (renderer.lastInstances() != static_cast<std::size_t>(kRenderers)) {
        state.SkipWithError("the scene is not all in view");
        return;
    }
    const std::uint64_t before = allocationCount();
    for (auto _ : state) {
        renderer.render();
        finishFrame(*window);
    }
    reportAllocations(state, before);
    reportPerItem(state, "time_per_object", kRenderers);
    state.counters["draw_calls"] = renderer.lastDrawCalls();
}
BENCHMARK_CAPTURE(frameRenderer, lit, kLights)
    ->Name("Render.Frame/renderer")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(frameRenderer, unlit, 0)
    ->Name("Render.Frame/renderer_without_lights")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

const char* const kRawVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 3) in vec4 aModel0;
layout(location = 4) in vec4 aModel1;
layout(location = 5) in vec4 aModel2;
layout(location = 6) in vec4 aModel3;
layout(location = 7) in vec4 aColor;
uniform mat4 uViewProjection;
out vec4 vColor;
void main() {
    vColor = aColor;
    gl_Position = uViewProjection * mat4(aModel0, aModel1, aModel2, aModel3) * vec4(aPosition, 1.0);
}
)";
const char* const kRawFragment = R"(#version 330 core
in vec4 vColor;
out vec4 fragColor;
void main() { fragColor = vec4(vColor.rgb, 1.0); }
)";

GLuint rawProgram() {
    const GLuint program = glCreateProgram();
    for (const auto& [stage, source] :
         {std::pair{GL_VERTEX_SHADER, kRawVertex}, std::pair{GL_FRAGMENT_SHADER, kRawFragment}}) {
        const GLuint shader = glCreateShader(stage);
        glShaderSource(shader, 1, &source, nullptr);
        glCompileShader(shader);
        glAttachShader(program, shader);
        glDeleteShader(shader);
    }
    glLinkProgram(program);
    GLint linked = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    return linked ? program : 0;
}

void rawDraws(benchmark::State& state) {
    Window* window = sharedWindow(state);
    if (!window) return;
    Scene scene;
    MeshLibrary library;
    DrawList list;
    list.build(scene.host, *scene.camera, library);
    if (list.instances().size() != static_cast<std::size_t>(kRenderers)) {
        state.SkipWithError("the scene is not all in view");
        return;
    }
    const GLuint program = rawProgram();
    if (!program) {
        state.SkipWithError("the plain shader does not build");
        return;
    }
    GLuint instances = 0;
    glGenBuffers(1, &instances);
    glBindBuffer(GL_ARRAY_BUFFER, instances);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(list.instances().size() * sizeof(InstanceData)),
                 list.instances().data(), GL_STATIC_DRAW);
    struct Mesh {
        GLuint vao = 0, vertices = 0, indices = 0;
        GLsizei indexCount = 0;
    };
    std::vector<Mesh> meshes(library.size());
    for (std::size_t id = 0; id < meshes.size(); ++id) {
        const MeshLibrary::Entry& e = library.entry(static_cast<int>(id));
        const MeshData data = makeMesh(e.shape, e.capsuleHeight);
        Mesh& m = meshes[id];
        glGenVertexArrays(1, &m.vao);
        glBindVertexArray(m.vao);
        glGenBuffers(1, &m.vertices);
        glBindBuffer(GL_ARRAY_BUFFER, m.vertices);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.vertices.size() * sizeof(MeshVertex)),
                     data.vertices.data(), GL_STATIC_DRAW);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                              reinterpret_cast<void*>(offsetof(MeshVertex, position)));
        glGenBuffers(1, &m.indices);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.indices);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(data.indices.size() * sizeof(std::uint32_t)),
                     data.indices.data(), GL_STATIC_DRAW);
        for (GLuint a = 3; a <= 7; ++a) {
            glEnableVertexAttribArray(a);
            glVertexAttribDivisor(a, 1);
        }
        m.indexCount = static_cast<GLsizei>(data.indices.size());
    }
    const glm::mat4 viewProjection = scene.camera->projectionMatrix() * scene.camera->viewMatrix();
    const GLint viewProjectionAt = glGetUniformLocation(program, "uViewProjection");
    const auto frame = [&] {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, kWindowWidth, kWindowHeight);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glEnable(GL_DEPTH_TEST);
        glEnable(GL_CULL_FACE);
        glFrontFace(GL_CW);  // as the renderer: its view is a mirror of OpenGL's
        glUseProgram(program);
        glUniformMatrix4fv(viewProjectionAt, 1, GL_FALSE, glm::value_ptr(viewProjection));
        for (const DrawBatch& batch : list.batches()) {
            const Mesh& mesh = meshes[static_cast<std::size_t>(batch.mesh)];
            glBindVertexArray(mesh.vao);
            glBindBuffer(GL_ARRAY_BUFFER, instances);
            const std::size_t base = batch.firstInstance * sizeof(InstanceData);
            for (GLuint c = 0; c < 4; ++c)
                glVertexAttribPointer(
                    3 + c, 4, GL_FLOAT, GL_FALSE, sizeof(InstanceData),
                    reinterpret_cast<void*>(base + offsetof(InstanceData, model) + c * sizeof(glm::vec4)));
            glVertexAttribPointer(7, 4, GL_FLOAT, GL_FALSE, sizeof(InstanceData),
                                  reinterpret_cast<void*>(base + offsetof(InstanceData, color)));
            glDrawElementsInstanced(GL_TRIANGLES, mesh.indexCount, GL_UNSIGNED_INT, nullptr,
                                    static_cast<GLsizei>(batch.instanceCount));
        }
        finishFrame(*window);
    };
    for (int i = 0; i < kWarmUpFrames; ++i) frame();
    const std::uint64_t before = allocationCount();
    for (auto _ : state) frame();
    reportAllocations(state, before);
    reportPerItem(state, "time_per_object", kRenderers);
    state.counters["draw_calls"] = static_cast<double>(list.batches().size());
    for (Mesh& m : meshes) {
        glDeleteVertexArrays(1, &m.vao);
        glDeleteBuffers(1, &m.vertices);
        glDeleteBuffers(1, &m.indices);
    }
    glDeleteBuffers(1, &instances);
    glDeleteProgram(program);
}
BENCHMARK(rawDraws)->Name("Render.Frame/baseline_raw_draws")->Unit(benchmark::kMillisecond)->UseRealTime();

void clearPresent(benchmark::State& state) {
    Window* window = sharedWindow(state);
    if (!window) return;
    const auto frame = [&] {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, kWindowWidth, kWindowHeight);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        finishFrame(*window);
    };
    for (int i = 0; i < kWarmUpFrames; ++i) frame();
    const std::uint64_t before = allocationCount();
    for (auto _ : state) frame();
    reportAllocations(state, before);
}
BENCHMARK(clearPresent)
    ->Name("Render.Frame/baseline_clear_present")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

}  // namespace gm::bench
