// Hook forwarding: a base that turns host hooks into hooks of its own, and the host calling the types
// below it only for the forwarded hooks they fill, or handle themselves.

#include <cstdint>
#include <string>
#include <vector>

#include "fixtures/HostFixture.h"

namespace gm::test {
namespace {

std::vector<std::string> journal;

// Forwards creation, start, the frame and the fixed step to hooks of its own, as a game family's
// base does; its destroy hook is its own and always called.
class Behaviour : public Component {
    GM_COMPONENT(Behaviour)
public:
    virtual void Awake() {}
    virtual void Begin() {}
    virtual void Tick() {}
    virtual void Step() {}

protected:
    void onCreate() override { Awake(); }
    void onStart() override { Begin(); }
    void onUpdate() override { Tick(); }
    void onFixedUpdate() override { Step(); }
    void onDestroy() override { journal.push_back("destroy"); }
};

}  // namespace
}  // namespace gm::test

template <>
struct gm::HookForwarding<gm::test::Behaviour> {
    template <class T>
    static constexpr std::uint32_t idleHooks() {
        using Base = gm::test::Behaviour;
        return GM_IDLE_FORWARD(T, Base, Awake, Create) | GM_IDLE_FORWARD(T, Base, Begin, Start) |
               GM_IDLE_FORWARD(T, Base, Tick, Update) | GM_IDLE_FORWARD(T, Base, Step, FixedUpdate);
    }
};

namespace gm::test {
namespace {

GM_REGISTER(Behaviour, "Test.Forward.Behaviour", Component) {}

class Ticker : public Behaviour {
    GM_COMPONENT(Ticker)
public:
    void Tick() override { journal.push_back("tick"); }
};
GM_REGISTER(Ticker, "Test.Forward.Ticker", Behaviour) {}

// Fills a hook from below: a base between it and the forwarder did the work.
class TickerChild : public Ticker {
    GM_COMPONENT(TickerChild)
};
GM_REGISTER(TickerChild, "Test.Forward.TickerChild", Ticker) {}

// A private override counts as much as a public one.
class Mover : public Behaviour {
    GM_COMPONENT(Mover)
    void Tick() override { journal.push_back("tick"); }
    void Step() override { journal.push_back("step"); }
};
GM_REGISTER(Mover, "Test.Forward.Mover", Behaviour) {}

class Starter : public Behaviour {
    GM_COMPONENT(Starter)
public:
    void Awake() override { journal.push_back("awake"); }
    void Begin() override { journal.push_back("begin"); }
};
GM_REGISTER(Starter, "Test.Forward.Starter", Behaviour) {}

// Handles the frame itself, which replaces the forwarding to Tick.
class OwnFrame : public Behaviour {
    GM_COMPONENT(OwnFrame)
protected:
    void onUpdate() override { journal.push_back("own update"); }
};
GM_REGISTER(OwnFrame, "Test.Forward.OwnFrame", Behaviour) {}

// Spawns a Mover in the first fixed step it sees.
class Spawner : public Component {
    GM_COMPONENT(Spawner)
public:
    bool spawned = false;

protected:
    void onFixedUpdate() override {
        if (spawned) return;
        spawned = true;
        journal.push_back("spawn");
        host().createObject("Spawned")->addComponent<Mover>();
    }
};
GM_REGISTER(Spawner, "Test.Forward.Spawner", Component) {}

class HookForwardingTest : public HostFixture {
protected:
    HookForwardingTest() { journal.clear(); }
    std::vector<std::string> take() {
        std::vector<std::string> out = std::move(journal);
        journal.clear();
        return out;
    }
};

TEST_F(HookForwardingTest, ATypeKeepsOnlyTheForwardedHooksItFillsOrHandlesItself) {
    struct Case {
        const TypeInfo& type;
        std::uint32_t hooks;
    };
    // A forwarded start with nothing to do stays for a type with per-frame hooks (see the timing
    // test below) and goes for the others.
    const Case cases[] = {
        {Behaviour::staticType(), hookMask({Hook::Destroy})},
        {Ticker::staticType(), hookMask({Hook::Update, Hook::Start, Hook::Destroy})},
        {TickerChild::staticType(), hookMask({Hook::Update, Hook::Start, Hook::Destroy})},
        {Mover::staticType(), hookMask({Hook::Update, Hook::FixedUpdate, Hook::Start, Hook::Destroy})},
        {Starter::staticType(), hookMask({Hook::Create, Hook::Start, Hook::Destroy})},
        {OwnFrame::staticType(), hookMask({Hook::Update, Hook::Start, Hook::Destroy})},
    };
    for (const Case& c : cases) EXPECT_EQ(c.type.hooks(), c.hooks) << c.type.name();
}

TEST_F(HookForwardingTest, FilledAndOwnHooksRunEveryFrame) {
    make("Idle").addComponent<Behaviour>();
    make("Ticker").addComponent<TickerChild>();
    make("Own").addComponent<OwnFrame>();
    make("Starter").addComponent<Starter>();
    EXPECT_EQ(take(), (std::vector<std::string>{"awake"}));
    frames(2);
    EXPECT_EQ(take(), (std::vector<std::string>{"begin", "tick", "own update", "tick", "own update"}));
}

// The start pass holds back a component's first frame until the frame after it came alive, even
// when its forwarded start has nothing to do: a Mover spawned in the first of two fixed steps
// neither steps in the second nor ticks in that frame.
TEST_F(HookForwardingTest, AnIdleStartStillHoldsTheFirstFrameBack) {
    make("Spawner").addComponent<Spawner>();
    setFrameLength(0.04);  // two fixed steps a frame
    frames(1);
    EXPECT_EQ(take(), (std::vector<std::string>{"spawn"}));
    frames(1);
    EXPECT_EQ(take(), (std::vector<std::string>{"step", "step", "tick"}));
}

// The host marks a component created whether or not it calls onCreate, and onDestroy follows
// creation, not the call.
TEST_F(HookForwardingTest, DestroyRunsWhenTheIdleCreateWasSkipped) {
    host().destroyImmediate(&make("Idle").addComponent<Behaviour>()->object());
    EXPECT_EQ(take(), (std::vector<std::string>{"destroy"}));
}

}  // namespace
}  // namespace gm::test
