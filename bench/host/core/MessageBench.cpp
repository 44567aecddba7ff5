// Named messages against the calls game code could make instead.
//
// Send: one object carries four components, two of which answer the message. The baselines reach the
// same components by a direct virtual call (the floor: the caller already holds the two receivers)
// and through a string-keyed method table, searched for every component on every send (what a
// dispatcher without interned names does).
//
// Broadcast: a root with a hundred active descendants carrying 400 components, half of which answer,
// and a few inactive descendants that must be skipped. The baseline calls the 200 receivers directly.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "BenchSupport.h"
#include "host/core/Host.h"
#include "host/core/Register.h"

namespace gm::bench {

namespace {

class Receiver : public Component {
    GM_COMPONENT(Receiver)
public:
    std::int64_t pings = 0;
    double damageTaken = 0;
    virtual void Ping() { ++pings; }
    virtual void ApplyDamage(float amount) { damageTaken += amount; }
};
GM_REGISTER(Receiver, "Bench.Receiver", Component) {
    t.method<&Receiver::Ping>("Ping");
    t.method<&Receiver::ApplyDamage>("ApplyDamage");
}

// A second receiving type, so the direct calls really dispatch on the dynamic type.
class ArmouredReceiver : public Receiver {
    GM_COMPONENT(ArmouredReceiver)
public:
    void ApplyDamage(float amount) override { damageTaken += amount * 0.5f; }
};
GM_REGISTER(ArmouredReceiver, "Bench.ArmouredReceiver", Receiver) {}

// Has methods of its own, but neither of the ones sent.
class Bystander : public Component {
    GM_COMPONENT(Bystander)
public:
    std::int64_t idles = 0;
    double healed = 0;
    void Idle() { ++idles; }
    void Heal(float amount) { healed += amount; }
};
GM_REGISTER(Bystander, "Bench.Bystander", Component) {
    t.method<&Bystander::Idle>("Idle");
    t.method<&Bystander::Heal>("Heal");
}

const Name kPing{"Ping"};
const Name kApplyDamage{"ApplyDamage"};
constexpr float kDamage = 1.5f;

template <class... A>
using StringTable = std::unordered_map<std::string, std::function<void(Component&, A...)>>;

// Method name to call, one table for the receiving types and one for the bystanders, for each shape
// of method (no argument, one float).
struct StringTables {
    StringTable<> receiverCalls{{"Ping", [](Component& c) { static_cast<Receiver&>(c).Ping(); }}};
    StringTable<float> receiverDamage{
        {"ApplyDamage", [](Component& c, float amount) { static_cast<Receiver&>(c).ApplyDamage(amount); }}};
    StringTable<> bystanderCalls{{"Idle", [](Component& c) { static_cast<Bystander&>(c).Idle(); }}};
    StringTable<float> bystanderDamage{
        {"Heal", [](Component& c, float amount) { static_cast<Bystander&>(c).Heal(amount); }}};
};

template <class... A>
struct StringDispatch {
    std::vector<std::pair<Component*, const StringTable<A...>*>> components;

    int send(const std::string& method, A... args) const {
        int handled = 0;
        for (const auto& [component, table] : components) {
            auto it = table->find(method);
            if (it == table->end()) continue;
            it->second(*component, args...);
            ++handled;
        }
        return handled;
    }
};

// The four components every receiving object carries, in this order.
void addComponentSet(SceneObject& object, std::vector<Receiver*>* receivers = nullptr) {
    Receiver* plain = object.addComponent<Receiver>();
    object.addComponent<Bystander>();
    Receiver* armoured = object.addComponent<ArmouredReceiver>();
    object.addComponent<Bystander>();
    if (receivers) receivers->insert(receivers->end(), {plain, armoured});
}

struct SendScene {
    static constexpr int kReceivers = 2;

    Host host;
    SceneObject* target = host.createObject("Target");
    std::vector<Receiver*> receivers;
    StringTables tables;
    StringDispatch<> pingByString;
    StringDispatch<float> damageByString;

    SendScene() {
        addComponentSet(*target, &receivers);
        for (Component* c : target->components()) {
            const bool receives = c->type().isA(Receiver::staticType());
            pingByString.components.emplace_back(c,
                                                 receives ? &tables.receiverCalls : &tables.bystanderCalls);
            damageByString.components.emplace_back(
                c, receives ? &tables.receiverDamage : &tables.bystanderDamage);
        }
    }
};

// A root with ten children that have nine children each (100 active descendants, 400 components), plus
// inactive descendants: three switched-off children of the root (one with two children of its own)
// and a switched-off grandchild under each of two children, all carrying receivers.
struct BroadcastScene {
    static constexpr int kActiveDescendants = 100;
    static constexpr int kComponents = 4 * kActiveDescendants;
    static constexpr int kReceivers = 2 * kActiveDescendants;

    Host host;
    SceneObject* root = host.createObject("Horde");
    std::vector<Receiver*> receivers;  // the active ones only

    BroadcastScene() {
        for (int i = 0; i < 10; ++i) {
            SceneObject* group = host.createObject("Group" + std::to_string(i), root);
            addComponentSet(*group, &receivers);
            for (int j = 0; j < 9; ++j)
                addComponentSet(*host.createObject("Zombie" + std::to_string(j), group), &receivers);
            if (i < 2) addComponentSet(*host.createObject("Asleep", group, false));
        }
        for (int i = 0; i < 3; ++i) {
            SceneObject* hidden = host.createObject("Hidden" + std::to_string(i), root, false);
            addComponentSet(*hidden);
            if (i == 0)
                for (int j = 0; j < 2; ++j) addComponentSet(*host.createObject("UnderHidden", hidden));
        }
    }
};

// Times `send` (anything returning how many receivers it reached), after checking once that it
// reaches exactly the expected ones. That first call also warms the host up: the first broadcast
// sizes its receiver list.
template <class Send>
void timeMessage(benchmark::State& state, int expectedReceivers, Send send) {
    if (send() != expectedReceivers) {
        state.SkipWithError("the message must reach exactly the active receivers");
        return;
    }
    const std::uint64_t before = allocationCount();
    for (auto _ : state) benchmark::DoNotOptimize(send());
    reportAllocations(state, before);
}

int pingEach(const std::vector<Receiver*>& receivers) {
    for (Receiver* r : receivers) r->Ping();
    return static_cast<int>(receivers.size());
}

int damageEach(const std::vector<Receiver*>& receivers) {
    for (Receiver* r : receivers) r->ApplyDamage(kDamage);
    return static_cast<int>(receivers.size());
}

void sendPingMessage(benchmark::State& state) {
    SendScene scene;
    timeMessage(state, SendScene::kReceivers, [&] { return scene.host.send(scene.target, kPing); });
}

void sendPingVirtual(benchmark::State& state) {
    SendScene scene;
    timeMessage(state, SendScene::kReceivers, [&] { return pingEach(scene.receivers); });
}

void sendPingStringMap(benchmark::State& state) {
    SendScene scene;
    const std::string method = "Ping";
    timeMessage(state, SendScene::kReceivers, [&] { return scene.pingByString.send(method); });
}

void sendDamageMessage(benchmark::State& state) {
    SendScene scene;
    timeMessage(state, SendScene::kReceivers,
                [&] { return scene.host.send(scene.target, kApplyDamage, kDamage); });
}

void sendDamageVirtual(benchmark::State& state) {
    SendScene scene;
    timeMessage(state, SendScene::kReceivers, [&] { return damageEach(scene.receivers); });
}

void sendDamageStringMap(benchmark::State& state) {
    SendScene scene;
    const std::string method = "ApplyDamage";
    timeMessage(state, SendScene::kReceivers, [&] { return scene.damageByString.send(method, kDamage); });
}

void broadcastPingMessage(benchmark::State& state) {
    BroadcastScene scene;
    timeMessage(state, BroadcastScene::kReceivers, [&] { return scene.host.broadcast(scene.root, kPing); });
    reportPerItem(state, "time_per_component", BroadcastScene::kComponents);
}

void broadcastPingVirtual(benchmark::State& state) {
    BroadcastScene scene;
    timeMessage(state, BroadcastScene::kReceivers, [&] { return pingEach(scene.receivers); });
    reportPerItem(state, "time_per_component", BroadcastScene::kComponents);
}

BENCHMARK(sendPingMessage)->Name("Send.Ping/message");
BENCHMARK(sendPingVirtual)->Name("Send.Ping/baseline_virtual_call");
BENCHMARK(sendPingStringMap)->Name("Send.Ping/baseline_string_map");
BENCHMARK(sendDamageMessage)->Name("Send.ApplyDamage/message");
BENCHMARK(sendDamageVirtual)->Name("Send.ApplyDamage/baseline_virtual_call");
BENCHMARK(sendDamageStringMap)->Name("Send.ApplyDamage/baseline_string_map");
BENCHMARK(broadcastPingMessage)->Name("Broadcast.Ping/message");
BENCHMARK(broadcastPingVirtual)->Name("Broadcast.Ping/baseline_virtual_call");

}  // namespace
}  // namespace gm::bench
