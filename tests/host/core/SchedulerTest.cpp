// Delayed calls and timed sequences in game time.

#include <stdexcept>
#include <string>
#include <vector>

#include "fixtures/HostFixture.h"

namespace gm::test {
namespace {

std::vector<std::string> events;

class Timed : public Component {
    GM_COMPONENT(Timed)
public:
    int fired = 0;
    void Fire() {
        ++fired;
        events.push_back("Fire@" + std::to_string(std::lround(host().clock().time() * 1000)));
    }
    void Other() { events.push_back("Other"); }
    void Chain() {
        events.push_back("Chain");
        invoke("Other", 0);
    }

    // A sequence in three steps with waits of 0.2 s game time.
    Sequence Steps() {
        events.push_back("step1");
        co_await wait(0.2);
        events.push_back("step2");
        co_await wait(0.2);
        events.push_back("step3");
    }
    Sequence Ticker() {
        for (;;) {
            events.push_back("tick" + std::to_string(host().clock().frameCount()));
            co_await nextFrame();
        }
    }
    Sequence Throws() {
        events.push_back("before");
        co_await nextFrame();
        throw std::runtime_error("out of ammo");
    }
};
GM_REGISTER(Timed, "Test.Timed", Component) {
    t.method<&Timed::Fire>("Fire");
    t.method<&Timed::Other>("Other");
    t.method<&Timed::Chain>("Chain");
    t.method<&Timed::Steps>("Steps");
    t.method<&Timed::Ticker>("Ticker");
    t.method<&Timed::Throws>("Throws");
}

class SchedulerTest : public HostFixture {
protected:
    SchedulerTest() { events.clear(); }
    Timed& timed() {
        if (!timed_) timed_ = &makeWith<Timed>("Timed");
        return *timed_;
    }
    Timed* timed_ = nullptr;
};

TEST_F(SchedulerTest, DelayedCallFiresAfterItsGameTimeAtEachTimeScale) {
    struct Case {
        double scale;
        double notYet;  // unscaled seconds after which it must not have fired
        double fired;   // unscaled seconds after which it must have fired once
    };
    for (Case c : {Case{1.0, 0.18, 0.2}, Case{0.5, 0.38, 0.4}}) {
        events.clear();
        Timed& t = makeWith<Timed>("T");
        clock().setTimeScale(c.scale);
        t.invoke("Fire", 0.2);
        step(c.notYet);
        EXPECT_EQ(t.fired, 0) << "scale " << c.scale;
        step(c.fired - c.notYet);
        EXPECT_EQ(t.fired, 1) << "scale " << c.scale;
        step(1.0);
        EXPECT_EQ(t.fired, 1) << "a single call fires once";
    }
}

TEST_F(SchedulerTest, NothingFiresAtTimeScaleZero) {
    timed().invoke("Fire", 0.05);
    clock().setTimeScale(0);
    step(5.0);
    EXPECT_EQ(timed().fired, 0);
    clock().setTimeScale(1);
    step(0.06);
    EXPECT_EQ(timed().fired, 1);
}

TEST_F(SchedulerTest, StepOfTwoTenthsFiresAndFiveHundredthsDoesNot) {
    Timed& a = makeWith<Timed>("A");
    Timed& b = makeWith<Timed>("B");
    a.invoke("Fire", 0.2);
    b.invoke("Fire", 0.2);
    step(0.05);
    EXPECT_EQ(a.fired, 0);
    step(0.15);
    EXPECT_EQ(a.fired, 1);
    EXPECT_EQ(b.fired, 1);
}

TEST_F(SchedulerTest, RepeatingCallFiresFirstAfterDelayThenEveryPeriod) {
    timed().invokeRepeating("Fire", 0, 0.15);
    step(0.5);
    EXPECT_EQ(events, (std::vector<std::string>{"Fire@20", "Fire@160", "Fire@300", "Fire@460"}))
        << "due at 0, 0.15, 0.30, 0.45: each in the first frame that reaches it";
}

TEST_F(SchedulerTest, CancelByNameLeavesOtherCalls) {
    Timed& t = timed();
    t.invoke("Fire", 0.1);
    t.invoke("Fire", 0.2);
    t.invoke("Other", 0.1);
    EXPECT_TRUE(t.isInvoking("Fire"));
    t.cancelInvoke("Fire");
    EXPECT_FALSE(t.isInvoking("Fire"));
    EXPECT_TRUE(t.isInvoking("Other"));
    step(0.3);
    EXPECT_EQ(events, std::vector<std::string>{"Other"});

    events.clear();
    t.invokeRepeating("Fire", 0.1, 0.1);
    t.invoke("Other", 0.1);
    t.cancelInvoke();
    step(0.3);
    EXPECT_TRUE(events.empty());
}

TEST_F(SchedulerTest, CallsKeepRunningWhileInactiveAndDieWithTheObject) {
    Timed& t = timed();
    t.invoke("Fire", 0.1);
    t.object().setActive(false);
    step(0.1);
    EXPECT_EQ(t.fired, 1) << "deactivation does not cancel delayed calls";

    t.invoke("Fire", 0.1);
    host().destroyImmediate(&t.object());
    step(0.2);
    EXPECT_EQ(host().scheduler().pendingCalls(), 0u);
    EXPECT_TRUE(errors().empty());
}

TEST_F(SchedulerTest, CallScheduledFromADueCallWaitsForTheNextPass) {
    timed().invoke("Chain", 0.02);
    step(0.02);
    EXPECT_EQ(events, std::vector<std::string>{"Chain"});
    step(0.02);
    EXPECT_EQ(events, (std::vector<std::string>{"Chain", "Other"}));
}

TEST_F(SchedulerTest, UnknownMethodOrZeroPeriodIsRefusedWithAnErrorLine) {
    timed().invoke("Nope", 1);
    timed().invokeRepeating("Fire", 0, 0);
    EXPECT_EQ(errors(), (std::vector<std::string>{
                            "delayed call \"Nope\": Test.Timed has no such method",
                            "repeating call \"Fire\" of Test.Timed needs a period above 0 s; not scheduled"}));
    EXPECT_EQ(host().scheduler().pendingCalls(), 0u);
}

TEST_F(SchedulerTest, SequenceFirstStepRunsAtOnceThenWaitsInGameTime) {
    for (double scale : {1.0, 0.5}) {
        events.clear();
        Timed& t = makeWith<Timed>("T");
        clock().setTimeScale(scale);
        t.startSequence(t.Steps());
        EXPECT_EQ(events, std::vector<std::string>{"step1"});
        step(0.2 / scale - 0.02);
        EXPECT_EQ(events.size(), 1u) << "scale " << scale;
        step(0.02);
        EXPECT_EQ(events, (std::vector<std::string>{"step1", "step2"})) << "scale " << scale;
        step(0.2 / scale);
        EXPECT_EQ(events.back(), "step3");
        EXPECT_EQ(host().scheduler().runningSequences(), 0u);
    }
}

TEST_F(SchedulerTest, SequenceStandsStillAtTimeScaleZeroButNextFrameStillComes) {
    Timed& t = timed();
    t.startSequence(t.Steps());
    t.startSequence(t.Ticker());
    clock().setTimeScale(0);
    events.clear();
    frames(3);
    EXPECT_EQ(events, (std::vector<std::string>{"tick0", "tick1", "tick2"}));
}

TEST_F(SchedulerTest, SequenceStartedByNameIsStoppedByName) {
    Timed& t = timed();
    EXPECT_TRUE(t.startSequence("Ticker"));
    EXPECT_TRUE(t.startSequence("Steps"));
    frames(2);
    t.stopSequence("Ticker");
    events.clear();
    step(0.5);
    EXPECT_EQ(events, (std::vector<std::string>{"step2", "step3"}));
    EXPECT_FALSE(t.startSequence("Fire")) << "not a sequence";
    EXPECT_EQ(errors(), std::vector<std::string>{"Test.Timed has no sequence \"Fire\""});
}

TEST_F(SchedulerTest, StopAllStopsEverySequenceOfTheComponentOnly) {
    Timed& a = makeWith<Timed>("A");
    Timed& b = makeWith<Timed>("B");
    a.startSequence(a.Steps());
    a.startSequence(a.Ticker());
    b.startSequence(b.Steps());
    a.stopAllSequences();
    events.clear();
    step(0.5);
    EXPECT_EQ(events, (std::vector<std::string>{"step2", "step3"}));
}

TEST_F(SchedulerTest, SequencesStopWhenTheObjectBecomesInactiveOrIsDestroyed) {
    SceneObject& parent = make("Parent");
    Timed& t = add<Timed>(make("Child", &parent));
    t.startSequence(t.Steps());
    parent.setActive(false);
    parent.setActive(true);
    step(0.5);
    EXPECT_EQ(events, std::vector<std::string>{"step1"}) << "deactivation stops it for good";

    events.clear();
    t.startSequence(t.Steps());
    host().destroyImmediate(&parent);
    step(0.5);
    EXPECT_EQ(events, std::vector<std::string>{"step1"});
    EXPECT_EQ(host().scheduler().runningSequences(), 0u);
}

TEST_F(SchedulerTest, SequenceCannotStartOnAnInactiveObject) {
    Timed& t = timed();
    t.object().setActive(false);
    t.startSequence(t.Steps());
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(errors(), std::vector<std::string>{"sequence \"(unnamed)\" of Test.Timed not started: \"Timed\" is inactive"});
}

TEST_F(SchedulerTest, EndOfFrameWaitsForThePassAfterRendering) {
    struct Probe : HostSystem {
        void render() override { events.push_back("render"); }
    } probe;
    host().addSystem(&probe);
    Timed& t = timed();
    t.startSequence([](Timed& self) -> Sequence {
        co_await endOfFrame();
        events.push_back("end" + std::to_string(self.host().clock().frameCount()));
        co_await endOfFrame();
        events.push_back("end" + std::to_string(self.host().clock().frameCount()));
    }(t));
    frames(2);
    host().removeSystem(&probe);
    EXPECT_EQ(events, (std::vector<std::string>{"render", "end0", "render", "end1"}));
}

TEST_F(SchedulerTest, UntilContinuesAtOnceWhenTrueElsePollsEachFrame) {
    Timed& t = timed();
    bool open = true;
    t.startSequence([](bool& gate) -> Sequence {
        auto isOpen = [&] { return gate; };
        co_await until(isOpen);
        events.push_back("through1");
        gate = false;
        co_await until(isOpen);
        events.push_back("through2");
    }(open));
    EXPECT_EQ(events, std::vector<std::string>{"through1"});
    frames(3);
    EXPECT_EQ(events.size(), 1u);
    open = true;
    frames(1);
    EXPECT_EQ(events, (std::vector<std::string>{"through1", "through2"}));
}

TEST_F(SchedulerTest, FailingSequenceStopsWithAnErrorLineAndPlayGoesOn) {
    Timed& t = timed();
    t.startSequence("Throws");
    frames(2);
    EXPECT_EQ(errors(), std::vector<std::string>{"sequence \"Throws\" stopped: out of ammo"});
    EXPECT_EQ(host().scheduler().runningSequences(), 0u);
}

TEST_F(SchedulerTest, SequenceThatDestroysItsOwnObjectEndsCleanly) {
    Timed& t = timed();
    t.startSequence([](Timed& self) -> Sequence {
        co_await nextFrame();
        self.host().destroyImmediate(&self.object());
        events.push_back("after destroy");  // still runs: this step was already under way
        co_await nextFrame();
        events.push_back("never");
    }(t));
    frames(3);
    EXPECT_EQ(events, std::vector<std::string>{"after destroy"});
}

}  // namespace
}  // namespace gm::test
