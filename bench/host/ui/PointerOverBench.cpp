// What the pointer-over hook adds to a paused menu frame with a level's worth of colliders: the
// hook casts one ray a frame, and while paused first brings every collider's pose into the physics
// world (no step does it at time scale 0), so its cost grows with the level.
//
// PointerOver.Paused200 and PointerOver.Paused2000: one iteration is one Host::frame at time scale 0
// with that many static box colliders.
//   free_pointer      the cursor free over a collider: the hook syncs, casts and sends "OnMouseOver"
//   baseline_locked   the cursor locked, as in play: the hook returns at once

#include <benchmark/benchmark.h>

#include <optional>

#include "BenchSupport.h"
#include "host/core/Clock.h"
#include "host/core/Host.h"
#include "host/core/Transform.h"
#include "host/input/Input.h"
#include "host/input/InputScript.h"
#include "host/physics/BoxCollider.h"
#include "host/physics/PhysicsWorld.h"
#include "host/render/Camera.h"
#include "host/ui/UiSystem.h"

namespace gm::bench {
namespace {

void pausedMenuFrame(benchmark::State& state, int count, bool locked) {
    Host host;
    Input input(host);
    PhysicsWorld physics(host);
    UiSystem ui(host);
    SceneObject* eye = host.createObject("Eye");
    eye->setTag(Camera::kMainCameraTag);
    eye->addComponent<Camera>();
    for (int i = 0; i < count; ++i) {
        SceneObject* box = host.createObject("Box");
        box->transform().setPosition(
            {static_cast<float>(i % 40) * 2 - 40, 0, 5 + static_cast<float>(i / 40) * 2});
        box->addComponent<BoxCollider>();
    }
    std::string error;
    std::optional<InputScript> script = InputScript::parse("0 mouse move 640 360\n", "bench", &error);
    input.playScript(std::move(*script));
    input.setCursorLock(locked ? CursorLock::Locked : CursorLock::None);
    host.frame(0.02);
    host.frame(0.02);  // the physics world has every collider
    host.clock().setTimeScale(0);
    const std::uint64_t before = allocationCount();
    for (auto _ : state) host.frame(0.02);
    reportAllocations(state, before);
}

template <int Count>
void freePointer(benchmark::State& state) {
    pausedMenuFrame(state, Count, false);
}
template <int Count>
void lockedPointer(benchmark::State& state) {
    pausedMenuFrame(state, Count, true);
}

BENCHMARK(freePointer<200>)->Name("PointerOver.Paused200/free_pointer");
BENCHMARK(lockedPointer<200>)->Name("PointerOver.Paused200/baseline_locked");
BENCHMARK(freePointer<2000>)->Name("PointerOver.Paused2000/free_pointer");
BENCHMARK(lockedPointer<2000>)->Name("PointerOver.Paused2000/baseline_locked");

}  // namespace
}  // namespace gm::bench
