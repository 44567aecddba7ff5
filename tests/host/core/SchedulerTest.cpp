// Delayed calls and timed sequences in game time.

#include <algorithm>
#include <array>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "fixtures/HostFixture.h"

namespace gm::test {
namespace {

// Checks the two ways a component does something later: calls by method name after a delay, and
// sequences, which are coroutines that wait for game time, a frame or a condition. Handlers and
// sequence steps append to this shared list, and tests move the clock with step or frames and
// compare the list, the pending counts and the error lines. The fixture's constructor empties the
// list for each test. Both kinds of work belong to a component and end with it, but deactivating
// the object stops its sequences and not its delayed calls.
std::vector<std::string> events;

// Its methods are targets for calls by name: some note that they ran, others schedule, cancel or
// destroy while the scheduler is in the middle of a pass.
class Timed : public Component {
    GM_COMPONENT(Timed)
public:
    int fired = 0;
    void Fire() {
        ++fired;
        // Game time rounded to whole milliseconds, so an expected entry such as Fire@160 does not
        // depend on the last digits of a double.
        events.push_back("Fire@" + std::to_string(std::lround(host().clock().time() * 1000)));
    }
    void Other() { events.push_back("Other"); }
    void Chain() {
        events.push_back("Chain");
        // A delay of 0 asked for during a pass is due in the next pass, not in this one.
        invoke("Other", 0);
    }
    void Ping() { events.push_back(object().name()); }
    void Pong() { events.push_back(object().name() + ".Pong"); }

    int tallied = 0;
    // Counts without adding to events, for the tests that run tens of thousands of calls.
    void Tally() { ++tallied; }
    // A bug a player would meet as a stall: each run schedules itself twice.
    void Runaway() {
        // Two calls for every one that ran double the queue in each frame: 1, 2, 4 and so on.
        invoke("Runaway", 0);
        invoke("Runaway", 0);
    }

    Ref<Timed> victim;
    void CancelVictim() {  // and schedule it anew, into the slot just freed
        // Cancelling by name leaves the victim's Pong in place; the Ping scheduled next is a new
        // call and must not run in the pass under way.
        victim->cancelInvoke("Ping");
        victim->invoke("Ping", 0);
    }
    void DestroyVictim() { host().destroyImmediate(&victim->object()); }

    // A sequence in three steps with waits of 0.2 s game time.
    Sequence Steps() {
        events.push_back("step1");
        co_await wait(0.2);
        events.push_back("step2");
        co_await wait(0.2);
        events.push_back("step3");
    }
    // Has no end of its own, so it runs until it is stopped or its object goes.
    Sequence Ticker() {
        for (;;) {
            events.push_back("tick" + std::to_string(host().clock().frameCount()));
            co_await nextFrame();
        }
    }
    Sequence Throws() {
        events.push_back("before");
        // Waiting first makes the exception come out while the scheduler resumes the sequence, not
        // inside startSequence.
        co_await nextFrame();
        throw std::runtime_error("out of ammo");
    }
};
// Sequences are registered in the same way as plain methods; starting one by name checks the kind,
// so "Fire" is refused there.
GM_REGISTER(Timed, "Test.Timed", Component) {
    t.method<&Timed::Fire>("Fire");
    t.method<&Timed::Other>("Other");
    t.method<&Timed::Chain>("Chain");
    t.method<&Timed::Ping>("Ping");
    t.method<&Timed::Pong>("Pong");
    t.method<&Timed::Tally>("Tally");
    t.method<&Timed::Runaway>("Runaway");
    t.method<&Timed::CancelVictim>("CancelVictim");
    t.method<&Timed::DestroyVictim>("DestroyVictim");
    t.method<&Timed::Steps>("Steps");
    t.method<&Timed::Ticker>("Ticker");
    t.method<&Timed::Throws>("Throws");
}

class SchedulerTest : public HostFixture {
protected:
    SchedulerTest() { events.clear(); }
    // Creates the component on first use and returns the same one after that, so tests with a
    // single target need no setup.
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
    // At half speed 0.2 s of game time takes 0.4 s: after 0.38 s the clock has moved 0.19 s and
    // the call must still wait.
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
    // Five seconds pass outside the game, but game time stands still and the call stays 0.05 s
    // away.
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
    // 0.05 and 0.15 add up to exactly the delay, and a call is due as soon as its time is reached.
    step(0.15);
    EXPECT_EQ(a.fired, 1);
    EXPECT_EQ(b.fired, 1);
}

TEST_F(SchedulerTest, RepeatingCallFiresFirstAfterDelayThenEveryPeriod) {
    timed().invokeRepeating("Fire", 0, 0.15);
    step(0.5);
    // With frames of 20 ms, 0.15 falls due in the frame at 160 and 0.45 in the one at 460. The
    // next time is counted from the due time and not from the frame that ran it, which would give
    // 20, 180, 340 and 500.
    EXPECT_EQ(events, (std::vector<std::string>{"Fire@20", "Fire@160", "Fire@300", "Fire@460"}))
        << "due at 0, 0.15, 0.30, 0.45: each in the first frame that reaches it";
}

TEST_F(SchedulerTest, CancelByNameLeavesOtherCalls) {
    Timed& t = timed();
    t.invoke("Fire", 0.1);
    t.invoke("Fire", 0.2);
    t.invoke("Other", 0.1);
    EXPECT_TRUE(t.isInvoking("Fire"));
    // Removes both pending Fire calls, not just the next one.
    t.cancelInvoke("Fire");
    EXPECT_FALSE(t.isInvoking("Fire"));
    EXPECT_TRUE(t.isInvoking("Other"));
    step(0.3);
    EXPECT_EQ(events, std::vector<std::string>{"Other"});

    events.clear();
    t.invokeRepeating("Fire", 0.1, 0.1);
    t.invoke("Other", 0.1);
    // Without a name it drops everything this component has pending, repeating calls included.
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
    // The destroyed object's call left the queue instead of staying there to find its target gone.
    EXPECT_EQ(host().scheduler().pendingCalls(), 0u);
    EXPECT_TRUE(errors().empty());
}

TEST_F(SchedulerTest, ManyTargetsRunByDueTimeThenSchedulingOrderAndCancelOnlyTheirOwn) {
    // 300 components with a Ping and a Pong each, due within one 50 ms frame, many at the same
    // millisecond; some cancel one method or all before the frame.
    constexpr int kDrones = 300;
    std::vector<Timed*> drones;
    for (int i = 0; i < kDrones; ++i) drones.push_back(&makeWith<Timed>("D" + std::to_string(i)));
    struct Scheduled {
        int delayMs;
        std::string ran;
        bool kept;
    };
    std::vector<Scheduled> scheduled;
    // A fixed seed gives the same delays on every run, so a failure can be repeated.
    std::uint32_t seed = 12345;
    for (const char* method : {"Ping", "Pong"}) {
        for (int i = 0; i < kDrones; ++i) {
            seed = seed * 1664525u + 1013904223u;
            // Uses the upper bits, as the low ones of such a generator repeat quickly. The result
            // is 0 to 49 ms, so 600 calls share 50 due times and many tie.
            const int delayMs = static_cast<int>((seed >> 8) % 50);
            drones[i]->invoke(method, delayMs / 1000.0);
            // Compares the text; two plain char pointers would be compared by address.
            const bool isPing = method == std::string("Ping");
            // Predicts the cancelling below: drone 3 loses its Ping, drone 5 loses both calls,
            // drone 4 keeps both.
            const bool kept = i % 5 != 0 && (!isPing || i % 3 != 0);
            scheduled.push_back({delayMs, drones[i]->object().name() + (isPing ? "" : ".Pong"), kept});
        }
    }
    for (int i = 0; i < kDrones; ++i) {
        if (i % 3 == 0) drones[i]->cancelInvoke("Ping");
        if (i % 5 == 0) drones[i]->cancelInvoke();
    }
    std::size_t kept = 0;
    for (int i = 0; i < kDrones; ++i) {
        EXPECT_EQ(drones[i]->isInvoking("Ping"), i % 3 != 0 && i % 5 != 0) << i;
        EXPECT_EQ(drones[i]->isInvoking("Pong"), i % 5 != 0) << i;
        EXPECT_FALSE(drones[i]->isInvoking("Fire"));
        // Adds 0, 1 or 2 per drone; over the 300 drones that is 160 Pings and 240 Pongs.
        kept += (i % 3 != 0 && i % 5 != 0) + (i % 5 != 0);
    }
    EXPECT_EQ(host().scheduler().pendingCalls(), kept);

    // Has to be the stable sort: calls due in the same millisecond must stay in the order they
    // were scheduled, which is the rule being tested.
    std::stable_sort(scheduled.begin(), scheduled.end(),
                     [](const Scheduled& a, const Scheduled& b) { return a.delayMs < b.delayMs; });
    std::vector<std::string> expected;
    for (const Scheduled& c : scheduled)
        if (c.kept) expected.push_back(c.ran);
    // One frame of 50 ms covers all the delays, so the order comes from a single pass.
    setFrameLength(0.05);
    frames(1);
    EXPECT_EQ(events, expected);
    EXPECT_EQ(host().scheduler().pendingCalls(), 0u);
}

TEST_F(SchedulerTest, CallThatCancelsOrDestroysAnotherTargetInTheSamePassStopsItsCalls) {
    Timed& killer = makeWith<Timed>("K");
    Timed& victim = makeWith<Timed>("V");
    Timed& destroyer = makeWith<Timed>("D");
    Timed& doomed = makeWith<Timed>("W");
    killer.victim = &victim;
    destroyer.victim = &doomed;
    // All due in the same pass, each victim's calls after the call that stops them.
    killer.invoke("CancelVictim", 0.1);
    victim.invoke("Ping", 0.1);
    victim.invoke("Pong", 0.1);
    destroyer.invoke("DestroyVictim", 0.1);
    doomed.invoke("Ping", 0.1);
    doomed.invokeRepeating("Pong", 0.1, 0.1);
    // Just V's Ping is cancelled, so its Pong still runs.
    std::vector<std::string> expected{"V.Pong"};
    for (int i = 0; i < 20; ++i) {
        // Twenty bystanders behind the removed calls show that taking entries out during a pass
        // skips no one and runs no one twice.
        makeWith<Timed>("B" + std::to_string(i)).invoke("Ping", 0.1);
        expected.push_back("B" + std::to_string(i));
    }
    setFrameLength(0.1);
    frames(1);
    EXPECT_EQ(events, expected) << "V's Ping was cancelled and W's calls went with W";
    EXPECT_TRUE(victim.isInvoking("Ping")) << "scheduled anew during the pass";
    // What is left is V's new Ping; W's repeating call did not put itself back.
    EXPECT_EQ(host().scheduler().pendingCalls(), 1u);

    events.clear();
    frames(2);
    EXPECT_EQ(events, std::vector<std::string>{"V"}) << "the new call waits for the next pass, and runs once";
    EXPECT_EQ(host().scheduler().pendingCalls(), 0u);
    EXPECT_TRUE(errors().empty());
}

TEST_F(SchedulerTest, DestroyedTargetsTakeTheirPendingCallsAlong) {
    Timed& a = makeWith<Timed>("A");
    Timed& b = makeWith<Timed>("B");
    Timed& c = makeWith<Timed>("C");
    for (Timed* t : {&a, &b, &c}) {
        t->invokeRepeating("Ping", 0.1, 0.1);
        t->invoke("Pong", 0.5);
    }
    host().destroy(&b.object());  // at the end of the frame
    // Queued destruction has not happened yet, so all six calls, two for each component, are still
    // there.
    EXPECT_EQ(host().scheduler().pendingCalls(), 6u);
    frames(1);
    EXPECT_EQ(host().scheduler().pendingCalls(), 4u);
    host().destroyImmediate(&c);  // the component alone; its object stays
    EXPECT_EQ(host().scheduler().pendingCalls(), 2u);
    EXPECT_TRUE(a.isInvoking("Ping"));

    // Together with the frame above the clock reaches 0.52 s: five Pings from 0.1 to 0.5 and one
    // Pong at 0.5, with the next Ping due at 0.6.
    step(0.5);
    EXPECT_EQ(events, (std::vector<std::string>{"A", "A", "A", "A", "A", "A.Pong"}))
        << "at 0.5 s the repeating call goes first: it was scheduled first";
    EXPECT_TRUE(errors().empty());
}

TEST_F(SchedulerTest, RunawayCallLoopHitsTheCapWithOneErrorLineAndTheQueueKeepsWorking) {
    Timed& loop = makeWith<Timed>("Loop");
    Timed& other = makeWith<Timed>("Other");
    loop.invoke("Runaway", 0);
    frames(20);  // the queue doubles each frame: full after 16
    // Doubling from 1 reaches 65536 after 16 frames; the frames after that must not push the queue
    // past the cap.
    EXPECT_EQ(host().scheduler().pendingCalls(), Scheduler::kMaxPendingCalls);
    EXPECT_EQ(errors(),
              std::vector<std::string>{"delayed call \"Runaway\" of Test.Timed on \"Loop\" refused: 65536 "
                                       "calls are pending (a call loop?)"});
    other.invoke("Fire", 0);
    EXPECT_FALSE(other.isInvoking("Fire")) << "refused while full, without another line";
    EXPECT_EQ(errors().size(), 1u);

    // Emptying the queue makes room again, and the call scheduled next runs as usual.
    loop.cancelInvoke();
    EXPECT_EQ(host().scheduler().pendingCalls(), 0u);
    other.invoke("Fire", 0.02);
    step(0.04);
    EXPECT_EQ(other.fired, 1);
    EXPECT_EQ(errors().size(), 1u);
}

TEST_F(SchedulerTest, CapRefusesOnlyPastItAndReportsAgainOnceTheQueueHasDrained) {
    constexpr std::size_t kCap = Scheduler::kMaxPendingCalls;
    Timed& a = makeWith<Timed>("A");
    Timed& b = makeWith<Timed>("B");
    // Fills the queue with calls that leave no entry in events, all due at 0.1 s.
    auto fill = [&](std::size_t calls) {
        for (std::size_t i = 0; i < calls; ++i) a.invoke("Tally", 0.1);
    };
    const std::string refusedB =
        "delayed call \"Fire\" of Test.Timed on \"B\" refused: 65536 calls are pending (a call loop?)";

    for (int i = 0; i < 10; ++i) b.invoke("Other", 0.1);
    // Ten calls of b and these bring the queue exactly to the cap, which is still allowed.
    fill(kCap - 10);
    EXPECT_TRUE(errors().empty()) << "the cap itself is allowed";
    b.invoke("Fire", 0);
    EXPECT_EQ(errors(), std::vector<std::string>{refusedB});

    b.cancelInvoke();  // room for ten: not drained yet, so the next refusal is silent
    fill(10);
    // The ten refills took the freed places, so this call is one too many. It is refused without a
    // second line because the queue has not been empty in between.
    a.invoke("Tally", 0.1);
    EXPECT_EQ(host().scheduler().pendingCalls(), kCap);
    EXPECT_EQ(errors().size(), 1u);

    step(0.1);
    // All the accepted Tally calls ran: the cap less 10 from the first fill and 10 from the
    // second.
    EXPECT_EQ(a.tallied, static_cast<int>(kCap));
    EXPECT_EQ(b.fired, 0);
    EXPECT_TRUE(events.empty()) << "b's Other calls were cancelled";
    EXPECT_EQ(host().scheduler().pendingCalls(), 0u);

    // The step above emptied the queue, which arms the report again, so the refusal that follows
    // adds a second line.
    fill(kCap);
    b.invoke("Fire", 0);
    EXPECT_EQ(errors(), (std::vector<std::string>{refusedB, refusedB})) << "a new overflow is reported";
}

TEST_F(SchedulerTest, CallScheduledFromADueCallWaitsForTheNextPass) {
    timed().invoke("Chain", 0.02);
    step(0.02);
    // Other was scheduled with no delay during this pass and still has to wait for the next step.
    EXPECT_EQ(events, std::vector<std::string>{"Chain"});
    step(0.02);
    EXPECT_EQ(events, (std::vector<std::string>{"Chain", "Other"}));
}

TEST_F(SchedulerTest, UnknownMethodOrZeroPeriodIsRefusedWithAnErrorLine) {
    timed().invoke("Nope", 1);
    // A period of 0 would leave the next due time where it is, so the call is refused when
    // scheduled.
    timed().invokeRepeating("Fire", 0, 0);
    EXPECT_EQ(errors(),
              (std::vector<std::string>{
                  "delayed call \"Nope\": Test.Timed has no such method",
                  "repeating call \"Fire\" of Test.Timed needs a period above 0 s; not scheduled"}));
    EXPECT_EQ(host().scheduler().pendingCalls(), 0u);
}

TEST_F(SchedulerTest, SequenceFirstStepRunsAtOnceThenWaitsInGameTime) {
    for (double scale : {1.0, 0.5}) {
        events.clear();
        Timed& t = makeWith<Timed>("T");
        clock().setTimeScale(scale);
        // Runs the body up to its first wait before returning, which is why step1 is there without
        // a frame.
        t.startSequence(t.Steps());
        EXPECT_EQ(events, std::vector<std::string>{"step1"});
        // Stops one 20 ms frame short of the wait, in time outside the game: 0.18 s at full speed
        // and 0.38 s at half.
        step(0.2 / scale - 0.02);
        EXPECT_EQ(events.size(), 1u) << "scale " << scale;
        step(0.02);
        EXPECT_EQ(events, (std::vector<std::string>{"step1", "step2"})) << "scale " << scale;
        step(0.2 / scale);
        EXPECT_EQ(events.back(), "step3");
        // A sequence that ran to its end is no longer counted as running.
        EXPECT_EQ(host().scheduler().runningSequences(), 0u);
    }
}

TEST_F(SchedulerTest, SequenceStandsStillAtTimeScaleZeroButNextFrameStillComes) {
    Timed& t = timed();
    t.startSequence(t.Steps());
    t.startSequence(t.Ticker());
    clock().setTimeScale(0);
    // Drops step1 and the tick that Ticker noted on starting. The first frame resumes it while the
    // count is still 0, so tick0 shows up again below.
    events.clear();
    frames(3);
    EXPECT_EQ(events, (std::vector<std::string>{"tick0", "tick1", "tick2"}));
}

TEST_F(SchedulerTest, SequenceStartedByNameIsStoppedByName) {
    Timed& t = timed();
    EXPECT_TRUE(t.startSequence("Ticker"));
    EXPECT_TRUE(t.startSequence("Steps"));
    // 0.04 s of game time, too short for the 0.2 s wait in Steps, so clearing events loses no step
    // that is checked later.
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
    // Long enough for both waits of 0.2 s. The steps that come are b's; a's would show up as
    // doubles and its Ticker as ticks.
    step(0.5);
    EXPECT_EQ(events, (std::vector<std::string>{"step2", "step3"}));
}

TEST_F(SchedulerTest, SequencesStopWhenTheObjectBecomesInactiveOrIsDestroyed) {
    SceneObject& parent = make("Parent");
    Timed& t = add<Timed>(make("Child", &parent));
    t.startSequence(t.Steps());
    // Switching off the parent is enough, as the child is then inactive in the hierarchy.
    // Switching it back on does not resume the sequence.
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
    // Calling Steps() creates the coroutine without running any of it. startSequence would run the
    // first step, and here it refuses, so not even step1 is noted. Passed as an object instead of
    // by name, it is reported as unnamed.
    t.startSequence(t.Steps());
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(errors(), std::vector<std::string>{
                            "sequence \"(unnamed)\" of Test.Timed not started: \"Timed\" is inactive"});
}

TEST_F(SchedulerTest, EndOfFrameWaitsForThePassAfterRendering) {
    struct Probe : HostSystem {
        void render() override { events.push_back("render"); }
    } probe;
    // The probe lives on this test's stack and the host does not, so it has to be taken out again
    // before the test returns.
    host().addSystem(&probe);
    Timed& t = timed();
    // Takes the component as a parameter and captures nothing: parameters are kept in the
    // coroutine's frame, while the lambda object is gone after this statement and captures would
    // go with it.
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

// Frames of finished sequences are handed to new ones: small, middling and larger-than-kept frames,
// started in waves while others of the same size are still waiting, each keep their own locals.
template <std::size_t N>
Sequence Holding(int id, int& intact) {
    std::array<int, N> mine;
    mine.fill(id);
    co_await nextFrame();
    co_await nextFrame();
    if (std::all_of(mine.begin(), mine.end(), [id](int v) { return v == id; })) ++intact;
}

TEST_F(SchedulerTest, SequencesReusingFramesOfEverySizeKeepTheirOwnLocals) {
    Timed& t = timed();
    int intact = 0, started = 0;
    for (int wave = 0; wave < 4; ++wave) {
        for (int i = 0; i < 30; ++i, started += 3) {
            // Waves are 1000 apart and the three sizes 100 apart with i below 30, so no two
            // sequences share an id and a mixed-up frame would be noticed.
            const int id = wave * 1000 + i;
            t.startSequence(Holding<4>(id, intact));
            t.startSequence(Holding<200>(id + 100, intact));
            t.startSequence(Holding<1000>(id + 200, intact));  // 4 kB: beyond the kept sizes
        }
        frames(1);  // this wave waits while the next one starts
    }
    // Lets the last waves finish; the 360 started sequences must all have found their values
    // intact.
    frames(3);
    EXPECT_EQ(intact, started);
    EXPECT_EQ(host().scheduler().runningSequences(), 0u);
}

TEST_F(SchedulerTest, UntilContinuesAtOnceWhenTrueElsePollsEachFrame) {
    Timed& t = timed();
    bool open = true;
    t.startSequence([](bool& gate) -> Sequence {
        // Reads the caller's flag through the reference on each poll, so the test can open the
        // gate from outside.
        auto isOpen = [&] { return gate; };
        // True already, so the sequence does not pause, and through1 is noted before startSequence
        // returns.
        co_await until(isOpen);
        events.push_back("through1");
        gate = false;
        co_await until(isOpen);
        events.push_back("through2");
    }(open));
    EXPECT_EQ(events, std::vector<std::string>{"through1"});
    // The gate is shut: the condition is polled in these frames and nothing is noted.
    frames(3);
    EXPECT_EQ(events.size(), 1u);
    open = true;
    frames(1);
    EXPECT_EQ(events, (std::vector<std::string>{"through1", "through2"}));
}

TEST_F(SchedulerTest, FailingSequenceStopsWithAnErrorLineAndPlayGoesOn) {
    Timed& t = timed();
    t.startSequence("Throws");
    // The first part ran on starting; a later frame resumes the sequence, which throws. The
    // message becomes the error line and the exception does not leave the scheduler.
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
        // With its object gone the sequence may finish the step it is in, but once it waits here
        // it is not resumed.
        co_await nextFrame();
        events.push_back("never");
    }(t));
    frames(3);
    EXPECT_EQ(events, std::vector<std::string>{"after destroy"});
}

}  // namespace
}  // namespace gm::test
