// Named messages: send and broadcast reach active objects only, synchronously, every component that
// has the method (enabled or not); a required message without a receiver writes one error line.

#include <string>
#include <vector>

#include "fixtures/HostFixture.h"

namespace gm::test {
namespace {

// Checks how named messages find the methods that components registered under a string, through
// send, broadcast, call and a component's own sendMessage. Handlers append a line to this shared
// list, so a test can compare who was reached, in what order and with which argument, while the
// captured log shows what was refused. The list outlives a single test: the fixture's constructor
// empties it, and tests with several rounds clear it again between them.
std::vector<std::string> heard;

// Has one handler for each kind of argument a message can carry, plus Ping without one. The label
// tells apart several listeners on one object.
class Listener : public Component {
    GM_COMPONENT(Listener)
public:
    std::string label = "?";
    void Ping() { heard.push_back(label + ".Ping"); }
    void ApplyDamage(float amount) {
        // Times ten and cut to a whole number keeps one decimal without the six digits
        // std::to_string gives a float: 2.5 is heard as 25.
        heard.push_back(label + ".ApplyDamage " + std::to_string(int(amount * 10)));
    }
    void Named(std::string text) { heard.push_back(label + ".Named " + text); }
    void Pick(SceneObject* o) { heard.push_back(label + ".Pick " + (o ? o->name() : "none")); }
    void Flag(bool b) { heard.push_back(label + ".Flag " + (b ? "1" : "0")); }
    void Count(std::int32_t n) { heard.push_back(label + ".Count " + std::to_string(n)); }
};
// The strings are the names that messages are looked up by; the last macro argument is the base
// type, whose methods are found as well.
GM_REGISTER(Listener, "Test.Listener", Component) {
    t.method<&Listener::Ping>("Ping");
    t.method<&Listener::ApplyDamage>("ApplyDamage");
    t.method<&Listener::Named>("Named");
    t.method<&Listener::Pick>("Pick");
    t.method<&Listener::Flag>("Flag");
    t.method<&Listener::Count>("Count");
}

// A derived type finds its base's methods and may replace one.
class LoudListener : public Listener {
    GM_COMPONENT(LoudListener)
public:
    // Not virtual. It replaces the base's Ping for messages because it is registered under the
    // same name below.
    void Ping() { heard.push_back(label + ".PING"); }
};
GM_REGISTER(LoudListener, "Test.LoudListener", Listener) {
    t.method<&LoudListener::Ping>("Ping");
}

// Turns an object off in the middle of a delivery. The target must be set first, since going
// through an empty handle is fatal.
class Switcher : public Component {
    GM_COMPONENT(Switcher)
public:
    ObjectRef target;
    void Ping() {
        heard.push_back("switch");
        target->setActive(false);
    }
};
GM_REGISTER(Switcher, "Test.Switcher", Component) {
    t.method<&Switcher::Ping>("Ping");
}

// Broadcasts another message from inside its handler.
class Relay : public Component {
    GM_COMPONENT(Relay)
public:
    ObjectRef target;
    void Ping() {
        heard.push_back("relay.Ping");
        // The inner broadcast runs to its end before this handler returns, so a Pong lands between
        // two Pings of the outer one.
        host().broadcast(target.get(), "Pong");
    }
    void Pong() { heard.push_back("relay.Pong"); }
};
GM_REGISTER(Relay, "Test.Relay", Component) {
    t.method<&Relay::Ping>("Ping");
    t.method<&Relay::Pong>("Pong");
}

// Registers no methods, so an object can have a component and still no receiver.
class Deaf : public Component {
    GM_COMPONENT(Deaf)
};
GM_REGISTER(Deaf, "Test.Deaf", Component) {}

// Sends a message from inside a handler: to itself, endlessly, to prove the nesting cap.
class Echo : public Component {
    GM_COMPONENT(Echo)
public:
    int depth = 0;
    void Loop() {
        // Counted before sending on, so depth includes the innermost call that ran.
        ++depth;
        sendMessage("Loop");
    }
};
GM_REGISTER(Echo, "Test.Echo", Component) {
    t.method<&Echo::Loop>("Loop");
}

class MessageTest : public HostFixture {
protected:
    MessageTest() { heard.clear(); }
    // Adds a listener of the given type and labels it. The reference returned lets a test disable
    // it or call it directly.
    template <class T = Listener>
    T& listen(SceneObject& o, std::string label) {
        T& l = add<T>(o);
        l.label = std::move(label);
        return l;
    }
};

// Player ── Controller ── GunA (active, two listeners, one disabled)
//                     ├── GunB (inactive)
//                     └── Saw  (active, no receiver)
struct Rig {
    SceneObject* player;
    SceneObject* controller;
    SceneObject* gunA;
    SceneObject* gunB;
    SceneObject* saw;
};

TEST_F(MessageTest, DeliveryRulesAsTable) {
    Rig rig{};
    rig.player = &make("Player");
    rig.controller = &make("Controller", rig.player);
    rig.gunA = &make("GunA", rig.controller);
    // The false creates the object inactive, which stops delivery; a disabled component on an
    // active object, as a2 below, still hears messages.
    rig.gunB = &make("GunB", rig.controller, false);
    rig.saw = &make("Saw", rig.controller);
    listen(*rig.player, "player");
    listen(*rig.gunA, "a1");
    listen(*rig.gunA, "a2").setEnabled(false);
    listen(*rig.gunB, "b");
    add<Deaf>(*rig.saw);

    struct Case {
        const char* what;
        bool broadcast;
        // A pointer to a member of Rig lets the table name its target by role; rig.*(c.target)
        // turns it into the object.
        SceneObject* Rig::*target;
        Receiver receiver;
        std::vector<std::string> expectHeard;
        int expectErrors;
    };
    const std::vector<Case> cases = {
        {"send reaches every component of the target, disabled ones too",
         false,
         &Rig::gunA,
         Receiver::Required,
         {"a1.Ping", "a2.Ping"},
         0},
        {"send does not reach children", false, &Rig::controller, Receiver::Optional, {}, 0},
        {"send to an object without the method, required: one error line",
         false,
         &Rig::saw,
         Receiver::Required,
         {},
         1},
        {"send to an object without the method, optional: silent",
         false,
         &Rig::saw,
         Receiver::Optional,
         {},
         0},
        {"send to an inactive object delivers nothing", false, &Rig::gunB, Receiver::Optional, {}, 0},
        {"send to an inactive object, required, reports it", false, &Rig::gunB, Receiver::Required, {}, 1},
        {"broadcast reaches the target and active descendants only",
         true,
         &Rig::player,
         Receiver::Required,
         {"player.Ping", "a1.Ping", "a2.Ping"},
         0},
        {"broadcast with no receiver anywhere below, required", true, &Rig::saw, Receiver::Required, {}, 1},
    };
    for (const Case& c : cases) {
        heard.clear();
        // Errors are counted per row, so those of the row before must go.
        clearLog();
        SceneObject* target = rig.*(c.target);
        int handled = c.broadcast ? host().broadcast(target, "Ping", {}, c.receiver)
                                  : host().send(target, "Ping", {}, c.receiver);
        EXPECT_EQ(heard, c.expectHeard) << c.what;
        // Both calls return how many handlers ran, which has to match the lines heard.
        EXPECT_EQ(handled, static_cast<int>(c.expectHeard.size())) << c.what;
        EXPECT_EQ(static_cast<int>(errors().size()), c.expectErrors) << c.what;
        for (const std::string& e : errors()) EXPECT_NE(e.find("\"Ping\""), std::string::npos) << e;
    }
}

TEST_F(MessageTest, ErrorLineNamesMessageAndTarget) {
    SceneObject& canvas = make("TheCanvas");
    // No receiver mode is given, and the error line below shows that a receiver is then required.
    host().send(&canvas, "CountOnSpawn");
    EXPECT_EQ(errors(),
              std::vector<std::string>{"message \"CountOnSpawn\" has no receiver on \"TheCanvas\""});
    clearLog();
    // A null target is reported like a missing receiver, in words that name no object.
    host().send(nullptr, "FirstTime");
    EXPECT_EQ(errors(), std::vector<std::string>{"message \"FirstTime\" has no receiver (no target object)"});
}

TEST_F(MessageTest, OneArgumentOfEachKind) {
    SceneObject& o = make("Zombie");
    SceneObject& other = make("Other");
    listen(o, "z");
    struct Case {
        const char* method;
        Value arg;
        std::string expect;
    };
    const std::vector<Case> cases = {
        {"ApplyDamage", 2.5f, "z.ApplyDamage 25"},
        {"ApplyDamage", std::int32_t{3}, "z.ApplyDamage 30"},  // a whole number where a real is asked
        {"Named", "Fire", "z.Named Fire"},
        {"Pick", &other, "z.Pick Other"},
        {"Pick", Value(), "z.Pick none"},
        {"Flag", true, "z.Flag 1"},
        {"Count", std::int32_t{-7}, "z.Count -7"},
        {"Ping", 1.0f, "z.Ping"},  // a method without a parameter ignores the argument
    };
    for (const Case& c : cases) {
        heard.clear();
        host().send(&o, c.method, c.arg);
        EXPECT_EQ(heard, std::vector<std::string>{c.expect}) << c.method << " " << describe(c.arg);
    }
    // The log is not cleared between rows, so this covers every conversion above.
    EXPECT_TRUE(errors().empty());
}

TEST_F(MessageTest, WrongArgumentIsRefusedWithAnErrorLineAndNotCalled) {
    SceneObject& o = make("Zombie");
    listen(o, "z");
    // Optional silences a missing receiver, not a wrong argument: the method exists, is not
    // called, counts as 0 handled and still leaves an error line.
    EXPECT_EQ(host().send(&o, "ApplyDamage", "lots", Receiver::Optional), 0);
    EXPECT_TRUE(heard.empty());
    EXPECT_EQ(errors(),
              std::vector<std::string>{"message \"ApplyDamage\": Test.Listener expects float, got string"});
}

TEST_F(MessageTest, DerivedTypeFindsBaseMethodsAndOverridesByName) {
    SceneObject& o = make("O");
    listen<LoudListener>(o, "loud");
    host().send(&o, "Ping");
    // Count is registered on the base type alone, so this one is found through the derived type's
    // base.
    host().send(&o, "Count", std::int32_t{2});
    EXPECT_EQ(heard, (std::vector<std::string>{"loud.PING", "loud.Count 2"}));
    EXPECT_TRUE(LoudListener::staticType().isA(Listener::staticType()));
    EXPECT_EQ(o.getComponent("Test.Listener"), o.getComponent<LoudListener>());
}

TEST_F(MessageTest, ReceiverSwitchedOffDuringDeliveryHearsNoMore) {
    // Send: the switcher turns its own object off; the listener after it is not reached.
    SceneObject& o = make("O");
    // Added before the listener, since components are reached in the order they were added; the
    // other way round the listener would hear Ping first.
    add<Switcher>(o).target = o.ref();
    listen(o, "after");
    EXPECT_EQ(host().send(&o, "Ping"), 1);
    EXPECT_EQ(heard, std::vector<std::string>{"switch"});

    // Broadcast: the receivers are fixed first, and one switched off on the way is skipped.
    heard.clear();
    SceneObject& root = make("Root");
    SceneObject& child = make("Child", &root);
    add<Switcher>(root).target = child.ref();
    listen(child, "child");
    // The child was among the receivers when the broadcast began, but it is inactive when its turn
    // comes and is neither called nor counted.
    EXPECT_EQ(host().broadcast(&root, "Ping"), 1);
    EXPECT_EQ(heard, std::vector<std::string>{"switch"});
}

TEST_F(MessageTest, BroadcastFromInsideABroadcastReachesEveryReceiverOnce) {
    SceneObject& root = make("Root");
    SceneObject& other = make("Other");
    // The three relays under root all broadcast to an object outside it, so the inner delivery
    // runs while the outer one still has receivers to go.
    for (int i = 0; i < 3; ++i) add<Relay>(make("R" + std::to_string(i), &root)).target = other.ref();
    // Its own target stays empty, which is fine because it is sent Pong and no Ping.
    add<Relay>(other);
    // Counts the outer Pings; the three nested Pongs are not added.
    EXPECT_EQ(host().broadcast(&root, "Ping"), 3);
    EXPECT_EQ(heard, (std::vector<std::string>{"relay.Ping", "relay.Pong", "relay.Ping", "relay.Pong",
                                               "relay.Ping", "relay.Pong"}));
}

TEST_F(MessageTest, RunawayMessageLoopEndsWithOneErrorLine) {
    Echo& e = makeWith<Echo>("Echo");
    host().send(&e.object(), "Loop");
    // The send made from the deepest allowed call is the one dropped. The calls around it then
    // return normally, which is why one line is enough.
    EXPECT_EQ(e.depth, Host::kMaxMessageDepth);
    EXPECT_EQ(errors(),
              std::vector<std::string>{"message \"Loop\" dropped: messages nested more than 64 deep (a "
                                       "message loop?)"});
}

TEST_F(MessageTest, CallByNameReachesOneComponent) {
    SceneObject& o = make("O");
    Listener& a = listen(o, "a");
    listen(o, "b");
    // Both listeners have Named, but call addresses a component and not its object, so b hears
    // nothing.
    EXPECT_TRUE(host().call(a, "Named", "x"));
    EXPECT_EQ(heard, std::vector<std::string>{"a.Named x"});
    EXPECT_FALSE(host().call(a, "Missing"));
    EXPECT_EQ(errors(), std::vector<std::string>{"Test.Listener on \"O\" has no method \"Missing\""});
}

}  // namespace
}  // namespace gm::test
