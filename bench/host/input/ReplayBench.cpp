// What keeping a run for replay costs.
//
// Input.Feed/{plain,recording}: one frame of a busy player's input (a pointer movement, a key, a
// mouse button, a pad axis) fed and latched, without and with the recording on: the difference is
// what recording adds to a frame. Reported per frame.
// State.Hash5000 against State.Dump5000 (baseline): the state hash of a scene of 5,000 objects with
// two components each, against the rounded scene dump of the same scene; the hash runs once at exit.

#include <benchmark/benchmark.h>

#include <nlohmann/json.hpp>
#include <string>

#include "BenchSupport.h"
#include "host/core/Host.h"
#include "host/core/Register.h"
#include "host/input/Input.h"
#include "host/level/SceneDump.h"

namespace gm::bench {
namespace {

class Walker : public Component {
    GM_COMPONENT(Walker)
public:
    float speed = 1.25f;
    glm::vec3 heading{0.3f, 0, 0.7f};
    std::string label = "zombie";
    std::int32_t health = 100;
};
GM_REGISTER(Walker, "Bench.Replay.Walker", Component) {
    t.field<&Walker::speed>("speed");
    t.field<&Walker::heading>("heading");
    t.field<&Walker::label>("label");
    t.field<&Walker::health>("health");
}

void feedFrames(benchmark::State& state, bool recording) {
    Host host;
    Input input(host);
    // A long recording: the vector's growth is part of the cost, as in hours of play.
    if (recording) input.startRecording();
    InputEvent pointer, key, mouse, pad;
    pointer.kind = InputEvent::Kind::Pointer;
    pointer.movement = {3, -1};
    key.kind = InputEvent::Kind::Key;
    key.code = static_cast<int>(Key::W);
    mouse.kind = InputEvent::Kind::MouseButton;
    pad.kind = InputEvent::Kind::PadAxis;
    pad.value = 0.4f;
    std::int64_t frames = 0;
    for (auto _ : state) {
        const bool pressed = (frames & 1) == 0;
        key.pressed = mouse.pressed = pressed;
        for (InputEvent* e : {&pointer, &key, &mouse, &pad}) input.feed(*e);
        input.beginFrame();
        ++frames;
    }
    state.SetItemsProcessed(frames);
}

void BM_FeedPlain(benchmark::State& state) {
    feedFrames(state, false);
}
void BM_FeedRecording(benchmark::State& state) {
    feedFrames(state, true);
}
// 400,000 frames (nearly two hours at 60 a second) stay below the recording's cap of events.
BENCHMARK(BM_FeedPlain)->Name("Input.Feed/plain")->Iterations(400'000);
BENCHMARK(BM_FeedRecording)->Name("Input.Feed/recording")->Iterations(400'000);

void makeScene(Host& host) {
    for (int i = 0; i < 5000; ++i) {
        SceneObject* o = host.createObject("Walker" + std::to_string(i % 97));
        o->transform().setPosition({float(i) * 0.37f, 0.1f, float(i % 50) * 1.3f});
        o->addComponent<Walker>()->speed = float(i) / 7.0f;
        o->addComponent<Walker>()->health = i;
    }
}

void BM_Dump(benchmark::State& state) {
    Host host;
    makeScene(host);
    for (auto _ : state) benchmark::DoNotOptimize(dumpScene(host).dump(2));
}
void BM_Hash(benchmark::State& state) {
    Host host;
    makeScene(host);
    for (auto _ : state) benchmark::DoNotOptimize(stateHash(host, {}));
}
BENCHMARK(BM_Dump)->Name("State.Dump5000/baseline")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Hash)->Name("State.Hash5000")->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace gm::bench
