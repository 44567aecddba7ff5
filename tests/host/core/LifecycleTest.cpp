// The order of lifecycle hooks and how active state propagates, proved with components that write
// every hook they receive into one shared journal.

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "fixtures/HostFixture.h"

namespace gm::test {
namespace {

// Builds small object trees, runs them frame by frame and compares the exact list of "label.hook"
// lines they leave here. Recorder adds a line from each hook it overrides and then runs an
// optional reaction, which lets a test hide, destroy or spawn objects from inside a hook. The
// fixture clears the journal when a test starts and take() clears it on reading, so a comparison
// sees only what happened since the last one.
std::vector<std::string> journal;

class Recorder : public Component {
    GM_COMPONENT(Recorder)
public:
    static inline std::string nextLabel = "?";  // hooks run inside addComponent: label it first
    // Copied when the component is built, so a later change of nextLabel does not rename it.
    std::string label = nextLabel;
    std::function<void(Recorder&, const std::string&)> react;  // optional extra action per hook

protected:
    void note(const std::string& hook) {
        // Written before the reaction runs, so lines the reaction causes follow the hook that
        // caused them: a.update, then b.disable and b.destroy.
        journal.push_back(label + "." + hook);
        if (react) react(*this, hook);
    }
    void onCreate() override { note("create"); }
    void onEnable() override { note("enable"); }
    void onDisable() override { note("disable"); }
    void onStart() override { note("start"); }
    void onUpdate() override { note("update"); }
    void onFixedUpdate() override { note("fixed"); }
    void onLateUpdate() override { note("late"); }
    void onGui() override { note("gui"); }
    void onApplicationQuit() override { note("quit"); }
    void onDestroy() override { note("destroy"); }
};
GM_REGISTER(Recorder, "Test.Recorder", Component) {}

// Overrides nothing but a method: the host must never call it per frame.
class Quiet : public Component {
    GM_COMPONENT(Quiet)
};
GM_REGISTER(Quiet, "Test.Quiet", Component) {}

class LifecycleTest : public HostFixture {
protected:
    LifecycleTest() { journal.clear(); }
    Recorder& rec(SceneObject& o, std::string label) {
        Recorder::nextLabel = std::move(label);
        return add<Recorder>(o);
    }
    std::vector<std::string> take() {
        auto out = journal;
        journal.clear();
        return out;
    }
    using Lines = std::vector<std::string>;
};

TEST_F(LifecycleTest, HooksOverridden) {
    EXPECT_TRUE(Recorder::staticType().overrides(Hook::Update));
    EXPECT_TRUE(Recorder::staticType().overrides(Hook::Destroy));
    EXPECT_FALSE(Recorder::staticType().overrides(Hook::TriggerEnter));
    EXPECT_EQ(Quiet::staticType().hooks(), 0u);
}

TEST_F(LifecycleTest, FirstFrameRunsStartBeforeAnyPerFrameHookInFrameOrder) {
    SceneObject& o = make("A");
    rec(o, "a");
    EXPECT_EQ(take(), (Lines{"a.create", "a.enable"}));  // at once when added to an active object
    step(0.02);                                          // exactly one fixed step
    EXPECT_EQ(take(), (Lines{"a.start", "a.fixed", "a.update", "a.late", "a.gui"}));
    step(0.02);
    EXPECT_EQ(take(), (Lines{"a.fixed", "a.update", "a.late", "a.gui"}));
}

TEST_F(LifecycleTest, CreateAndEnableInterleavePerComponentParentFirstWhenShown) {
    SceneObject& parent = make("P", nullptr, false);
    // The child's own flag is on; only its parent keeps it inactive, so showing the parent is
    // enough to bring it up.
    SceneObject& child = make("C", &parent);
    rec(parent, "p1");
    rec(parent, "p2");
    rec(child, "c");
    EXPECT_TRUE(take().empty()) << "nothing runs on an inactive object";

    bool childFlagSeenByParent = false;
    // Set on p1 only, whose create is the first hook of the activation, so it sees the child's
    // state before any other hook has run.
    parent.getComponents<Recorder>()[0]->react = [&](Recorder&, const std::string& hook) {
        if (hook == "create") childFlagSeenByParent = child.activeInHierarchy();
    };
    parent.setActive(true);
    EXPECT_EQ(take(), (Lines{"p1.create", "p1.enable", "p2.create", "p2.enable", "c.create", "c.enable"}));
    EXPECT_TRUE(childFlagSeenByParent) << "the whole subtree is active before the first hook runs";
}

TEST_F(LifecycleTest, DisabledComponentIsCreatedButNotEnabledOrStarted) {
    SceneObject& o = make("A", nullptr, false);
    Recorder& r = rec(o, "a");
    r.setEnabled(false);
    o.setActive(true);
    // Two whole frames pass with the object active, yet the disabled component gets neither a
    // start nor a frame hook.
    step(0.04);
    EXPECT_EQ(take(), (Lines{"a.create"}));
    r.setEnabled(true);
    EXPECT_EQ(take(), (Lines{"a.enable"}));
    step(0.02);
    EXPECT_EQ(take(), (Lines{"a.start", "a.fixed", "a.update", "a.late", "a.gui"}));
}

TEST_F(LifecycleTest, DisabledBeforeStartWaitsForNextEnable) {
    SceneObject& o = make("A");
    Recorder& r = rec(o, "a");
    r.setEnabled(false);
    // The start was still owed when the component was disabled, and this frame does not run it.
    // Enabling and disabling report at once, but start waits for the next frame in which the
    // component is enabled.
    step(0.02);
    r.setEnabled(true);
    step(0.02);
    EXPECT_EQ(take(), (Lines{"a.create", "a.enable", "a.disable", "a.enable", "a.start", "a.fixed",
                             "a.update", "a.late", "a.gui"}));
}

TEST_F(LifecycleTest, DeactivationDisablesWholeSubtreeAndReactivationDoesNotCreateOrStartAgain) {
    SceneObject& parent = make("P");
    SceneObject& child = make("C", &parent);
    SceneObject& off = make("Off", &parent, false);
    rec(parent, "p");
    rec(child, "c");
    rec(off, "off");
    step(0.02);
    // Drops the first activation and the starts, so a second create or start would show up in the
    // lists below.
    take();

    parent.setActive(false);
    EXPECT_FALSE(child.activeInHierarchy());
    EXPECT_TRUE(child.activeSelf());
    // "off" has no line: it was never enabled, so there is nothing to disable.
    EXPECT_EQ(take(), (Lines{"p.disable", "c.disable"}));
    step(0.02);
    EXPECT_TRUE(take().empty());

    parent.setActive(true);
    EXPECT_FALSE(off.activeInHierarchy()) << "its own flag keeps it off";
    EXPECT_EQ(take(), (Lines{"p.enable", "c.enable"}));
    step(0.02);
    EXPECT_EQ(take(),
              (Lines{"p.fixed", "c.fixed", "p.update", "c.update", "p.late", "c.late", "p.gui", "c.gui"}));
}

TEST_F(LifecycleTest, ObjectShownLongAfterLoadStartsBeforeItsFirstUpdate) {
    SceneObject& drop = make("Drop", nullptr, false);
    rec(drop, "d");
    // Fifty frames go by while it is hidden; they neither create it nor use up its start.
    step(1.0);
    drop.setActive(true);
    step(0.02);
    EXPECT_EQ(take(), (Lines{"d.create", "d.enable", "d.start", "d.fixed", "d.update", "d.late", "d.gui"}));
}

TEST_F(LifecycleTest, ComponentAddedDuringUpdateFirstUpdatesNextFrame) {
    SceneObject& spawner = make("S");
    Recorder& s = rec(spawner, "s");
    step(0.02);
    take();
    s.react = [&](Recorder&, const std::string& hook) {
        if (hook != "update") return;
        s.react = nullptr;
        rec(make("New"), "n");
    };
    step(0.02);
    // The new component is created and enabled in the middle of s.update, but misses even the late
    // and gui passes of this frame, because its start has not run yet.
    EXPECT_EQ(take(), (Lines{"s.fixed", "s.update", "n.create", "n.enable", "s.late", "s.gui"}));
    step(0.02);
    EXPECT_EQ(take(), (Lines{"n.start", "s.fixed", "n.fixed", "s.update", "n.update", "s.late", "n.late",
                             "s.gui", "n.gui"}));
}

TEST_F(LifecycleTest, NoFixedStepsAtTimeScaleZeroButFrameHooksStillRun) {
    SceneObject& o = make("A");
    rec(o, "a");
    step(0.02);
    take();
    clock().setTimeScale(0);
    // 0.1 s of unscaled time is five frames of 0.02 s, so five updates run while game time stands
    // still.
    step(0.1);
    Lines lines = take();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "a.fixed"), 0);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "a.update"), 5);
    clock().setTimeScale(0.5);
    step(0.08);  // 0.04 s of game time: two fixed steps
    lines = take();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "a.fixed"), 2);
}

TEST_F(LifecycleTest, DestroyAtEndOfFrameRunsDisableThenDestroyAfterTheFrameHooks) {
    SceneObject& o = make("A");
    Recorder& r = rec(o, "a");
    step(0.02);
    take();
    ObjectRef handle = o.ref();
    r.react = [&](Recorder&, const std::string& hook) {
        // Only queues the object: its late and gui hooks still run in this frame, and disable and
        // destroy come after them.
        if (hook == "update") host().destroy(&o);
    };
    step(0.02);
    EXPECT_EQ(take(), (Lines{"a.fixed", "a.update", "a.late", "a.gui", "a.disable", "a.destroy"}));
    EXPECT_FALSE(handle);
}

TEST_F(LifecycleTest, DestroyImmediateInsideUpdateIsSafeAndStopsFurtherHooks) {
    SceneObject& a = make("A");
    SceneObject& b = make("B");
    Recorder& ra = rec(a, "a");
    rec(b, "b");
    step(0.02);
    take();
    ra.react = [&](Recorder&, const std::string& hook) {
        if (hook == "update") host().destroyImmediate(&b);
    };
    step(0.02);
    // Passes go hook by hook over the components, so b had its fixed step before a's update
    // removed it. Its own update was still to come in the same pass and must be skipped.
    EXPECT_EQ(take(), (Lines{"a.fixed", "b.fixed", "a.update", "b.disable", "b.destroy", "a.late", "a.gui"}));
}

TEST_F(LifecycleTest, DestroyOfInactiveNeverCreatedObjectRunsNoHooks) {
    SceneObject& o = make("A", nullptr, false);
    rec(o, "a");
    host().destroyImmediate(&o);
    // The destroy hook pairs with create; a component that was never created gets neither.
    EXPECT_TRUE(take().empty());
}

TEST_F(LifecycleTest, DestroyingAComponentAloneLeavesItsObject) {
    SceneObject& o = make("A");
    Recorder& r = rec(o, "a");
    rec(o, "b");
    ComponentRef ref(&r);
    host().destroy(&r);
    EXPECT_TRUE(ref) << "queued destruction waits for the end of the frame";
    step(0.02);
    EXPECT_FALSE(ref);
    // Destroying a component takes only that one away; "b" and the object live on.
    EXPECT_EQ(o.components().size(), 1u);
    Lines lines = take();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "a.destroy"), 1);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "b.update"), 1);
}

TEST_F(LifecycleTest, DelayedDestroyCountsGameTime) {
    SceneObject& o = make("A");
    ObjectRef ref = o.ref();
    host().destroy(&o, 0.2);
    clock().setTimeScale(0.5);
    // 0.38 s at half speed is 0.19 s of game time, one frame short of the 0.2 s; the next frame
    // adds the missing 0.01 s.
    step(0.38);
    EXPECT_TRUE(ref);
    step(0.02);
    EXPECT_FALSE(ref) << "0.2 s of game time is 0.4 s at half speed";
}

TEST_F(LifecycleTest, ReparentingUnderInactiveParentDisablesAndBackEnables) {
    SceneObject& hidden = make("Hidden", nullptr, false);
    SceneObject& o = make("O");
    rec(o, "o");
    take();
    o.setParent(&hidden);
    // Moving under a hidden parent acts like hiding the object: its own flag stays on, so leaving
    // that parent enables it again without a second create.
    EXPECT_EQ(take(), (Lines{"o.disable"}));
    o.setParent(nullptr);
    EXPECT_EQ(take(), (Lines{"o.enable"}));
}

TEST_F(LifecycleTest, HookThatDeactivatesItsOwnObjectStopsTheRestOfTheActivation) {
    SceneObject& o = make("O", nullptr, false);
    Recorder& first = rec(o, "first");
    rec(o, "second");
    first.react = [&](Recorder&, const std::string& hook) {
        if (hook == "enable") o.setActive(false);
    };
    o.setActive(true);
    // The disable runs nested inside the enable hook. The activation then stops, so "second" is
    // not even created.
    EXPECT_EQ(take(), (Lines{"first.create", "first.enable", "first.disable"}));
    EXPECT_FALSE(o.activeInHierarchy());
}

TEST_F(LifecycleTest, QuitRunsQuitHooksThenDisablesAndDestroysEveryObject) {
    SceneObject& a = make("A");
    SceneObject& hidden = make("Hidden", nullptr, false);
    Recorder& off = rec(make("Off"), "off");
    // Already created by now, so disabling it leaves a component that is still owed a destroy but
    // no further disable.
    off.setEnabled(false);
    rec(a, "a");
    rec(hidden, "h");
    step(0.02);
    take();
    host().shutdown();
    // "off" gets its quit hook although disabled, while "h" was never created and gets nothing.
    // A's lines come first although Off received its component earlier: the order follows the
    // objects.
    EXPECT_EQ(take(), (Lines{"a.quit", "off.quit", "a.disable", "a.destroy", "off.destroy"}));
    EXPECT_EQ(host().objectCount(), 0u);
    host().shutdown();
    EXPECT_TRUE(take().empty()) << "shutdown runs once";
}

class EarlyStarter : public Component {
    GM_COMPONENT(EarlyStarter)
protected:
    void onStart() override { journal.push_back("early.start"); }
    void onUpdate() override { journal.push_back("early.update"); }
};
GM_REGISTER(EarlyStarter, "Test.EarlyStarter", Component) {
    // Lower values run earlier; Recorder sets none and comes after it.
    t.executionOrder(-100);
}

// The game's registry fills its slots with a low execution order: its start runs first even when
// its object comes later in the level.
TEST_F(LifecycleTest, ExecutionOrderPutsEarlyTypesFirstInStartAndFramePasses) {
    rec(make("Reader"), "reader");
    add<EarlyStarter>(make("Registry"));
    take();
    step(0.02);
    // The order sorts components within a pass, not across passes: reader.fixed still comes before
    // early.update, because the fixed pass finishes before the update pass begins.
    EXPECT_EQ(take(), (Lines{"early.start", "reader.start", "reader.fixed", "early.update", "reader.update",
                             "reader.late", "reader.gui"}));
}

}  // namespace
}  // namespace gm::test
