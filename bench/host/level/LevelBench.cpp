// Level data: what reading a level costs, and that copying a template costs far less than reading it.
//
// Level.Load5000: a scene of 5,000 objects (250 rooms of 20 objects, each object with two components
// and a few fields, some of them references) read from its text and then created in a fresh host.
// Reported per object.
// Template.Copy30: a 30-object template copied into the scene (the objects destroyed again outside the
// timed region), against reading the same template's text (baseline_parse): the ratio says how much
// cheaper a run-time copy is than parsing.

#include <benchmark/benchmark.h>

#include <string>

#include "BenchSupport.h"
#include "host/core/Host.h"
#include "host/core/Register.h"
#include "host/level/LevelLibrary.h"

namespace gm::bench {
namespace {

class Crate : public Component {
    GM_COMPONENT(Crate)
public:
    std::int32_t health = 10;
    float weight = 1;
    std::string label;
    ObjectRef neighbour;
};
GM_REGISTER(Crate, "Bench.Crate", Component) {
    t.field<&Crate::health>("health");
    t.field<&Crate::weight>("weight");
    t.field<&Crate::label>("label");
    t.field<&Crate::neighbour>("neighbour");
}

class Lamp : public Component {
    GM_COMPONENT(Lamp)
public:
    glm::vec4 colour{1};
    bool on = true;
};
GM_REGISTER(Lamp, "Bench.Lamp", Component) {
    t.field<&Lamp::colour>("colour");
    t.field<&Lamp::on>("on");
}

// One object of the file: two components, a reference to the object before it in its room.
std::string objectText(const std::string& id, const std::string& previous, int i) {
    std::string neighbour = previous.empty() ? "null" : "{\"ref\": \"" + previous + "\"}";
    return "{\"id\": \"" + id + "\", \"name\": \"Crate" + std::to_string(i) + "\", \"position\": [" +
           std::to_string(i) +
           ", 0, 1], \"components\": [{\"type\": \"Bench.Crate\", \"fields\": {\"health\": " +
           std::to_string(i % 7) + ", \"weight\": 2.5, \"label\": \"box\", \"neighbour\": " + neighbour +
           "}}, {\"type\": \"Bench.Lamp\", \"fields\": {\"colour\": \"#ffcc88\", \"on\": true}}]}";
}

// `rooms` rooms of `perRoom` objects: a room object with its crates as children.
std::string roomsText(int rooms, int perRoom) {
    std::string out;
    for (int r = 0; r < rooms; ++r) {
        if (r) out += ",";
        const std::string room = "room" + std::to_string(r);
        out += "{\"id\": \"" + room + "\", \"name\": \"Room\", \"children\": [";
        std::string previous;
        for (int i = 1; i < perRoom; ++i) {
            const std::string id = room + "_" + std::to_string(i);
            if (i > 1) out += ",";
            out += objectText(id, previous, i);
            previous = id;
        }
        out += "]}";
    }
    return out;
}

void loadScene(benchmark::State& state) {
    const std::string text = "{\"objects\": [" + roomsText(250, 20) + "]}";
    LevelLibrary library(".");
    std::int64_t objects = 0;
    const std::uint64_t before = allocationCount();
    for (auto _ : state) {
        std::string error;
        auto scene = library.parseScene(text, "Bench.json", &error);
        if (!scene) {
            state.SkipWithError(error.c_str());
            return;
        }
        Host host;
        objects = static_cast<std::int64_t>(scene->instantiateAll(host).size() * 20);
        benchmark::DoNotOptimize(host.objectCount());
        state.PauseTiming();  // tearing the host down is not part of loading
        host.shutdown();
        state.ResumeTiming();
    }
    reportAllocations(state, before);
    reportPerItem(state, "time_per_object", objects);
}

const std::string kTemplateText = "{\"object\": " + roomsText(1, 30) + "}";

void copyTemplate(benchmark::State& state) {
    LevelLibrary library(".");
    std::string error;
    TemplateRef t = library.parseTemplate(kTemplateText, "Room.json", &error);
    if (!t || t->objectCount() != 30) {
        state.SkipWithError("the template must have 30 objects");
        return;
    }
    Host host;
    for (auto _ : state) {
        SceneObject* copy = t->instantiate(host, {1, 2, 3}, glm::quat(1, 0, 0, 0));
        benchmark::DoNotOptimize(copy);
        state.PauseTiming();
        host.destroyImmediate(copy);
        state.ResumeTiming();
    }
    reportPerItem(state, "time_per_object", 30);
}

void parseTemplate(benchmark::State& state) {
    LevelLibrary library(".");
    for (auto _ : state) {
        std::string error;
        TemplateRef t = library.parseTemplate(kTemplateText, "Room.json", &error);
        benchmark::DoNotOptimize(t);
    }
    reportPerItem(state, "time_per_object", 30);
}

}  // namespace

BENCHMARK(loadScene)->Name("Level.Load5000/parse_and_create")->Unit(benchmark::kMillisecond);
BENCHMARK(copyTemplate)->Name("Template.Copy30/copy")->Unit(benchmark::kMicrosecond);
BENCHMARK(parseTemplate)->Name("Template.Copy30/baseline_parse")->Unit(benchmark::kMicrosecond);

}  // namespace gm::bench
