// The behaviour manager switching between an actor's normal and triggered behaviours as its sensors
// report, and the transition steps of the behaviours it switches.

#include <gmock/gmock.h>

#include <string>
#include <vector>

#include "fixtures/HostFixture.h"
#include "host/ai/Behaviour.h"
#include "host/ai/BehaviourManager.h"
#include "host/ai/SensorBase.h"
#include "host/ai/TransitionHook.h"

namespace gm::test {
namespace {

std::vector<std::string>& journal() {
    static std::vector<std::string> lines;
    return lines;
}

class FakeSensor : public ai::SensorBase {
    GM_COMPONENT(FakeSensor)
public:
    bool triggered = false;
    bool isTriggered() const override { return triggered; }
};

// Writes its transitions to the journal and, while active, keeps a repeating call and a sequence going.
class JournalBehaviour : public ai::Behaviour {
    GM_COMPONENT(JournalBehaviour)
public:
    std::string label;
    int ticks = 0;
    int sequenceSteps = 0;
    void tick() { ++ticks; }

protected:
    void onTransitionEnter() override {
        journal().push_back(label + " enter");
        invokeRepeating("tick", 0.1, 0.1);
        invoke("tick", 5);
        startSequence(count());
    }
    void onTransitionExit() override { journal().push_back(label + " exit"); }

private:
    Sequence count() {
        while (true) {
            co_await nextFrame();
            ++sequenceSteps;
        }
    }
};

class JournalHook : public ai::TransitionHook {
    GM_COMPONENT(JournalHook)
public:
    std::string label;
    void transitionEnter() override { journal().push_back(label + " enter"); }
    void transitionExit() override { journal().push_back(label + " exit"); }
};

GM_REGISTER(FakeSensor, "Test.AI.FakeSensor", ai::SensorBase) {}
GM_REGISTER(JournalBehaviour, "Test.AI.JournalBehaviour", ai::Behaviour) {
    t.method<&JournalBehaviour::tick>("tick");
}
GM_REGISTER(JournalHook, "Test.AI.JournalHook", ai::TransitionHook) {}

using ::testing::ElementsAre;

// A zombie with a manager, two behaviours and two hooks on it, a sensor on a child and one on a
// grandchild.
class AiBehaviourManagerTest : public HostFixture {
protected:
    AiBehaviourManagerTest() {
        journal().clear();
        manager = &add<ai::BehaviourManager>(actor);
        normal = &behaviour("normal");
        hook("hook A");
        triggered = &behaviour("triggered");
        hook("hook B");
        manager->normalBehaviour = normal;
        manager->triggeredBehaviour = triggered;
        SceneObject& eyes = make("Eyes", &actor);
        near = &add<FakeSensor>(eyes);
        far = &add<FakeSensor>(make("Ears", &eyes));
    }
    ~AiBehaviourManagerTest() override { journal().clear(); }

    JournalBehaviour& behaviour(const char* label) {
        auto& b = add<JournalBehaviour>(actor);
        b.label = label;
        return b;
    }
    void hook(const char* label) { add<JournalHook>(actor).label = label; }

    SceneObject& actor = make("Zombie");
    ai::BehaviourManager* manager;
    JournalBehaviour* normal;
    JournalBehaviour* triggered;
    FakeSensor* near;
    FakeSensor* far;
};

TEST_F(AiBehaviourManagerTest, SwitchesToTheTriggeredBehaviourWhileAnySensorReportsAndBack) {
    frames(1);  // the manager's first frame: the triggered behaviour, enabled by default, is turned off
    EXPECT_EQ(manager->sensorCount(), 2u);
    EXPECT_TRUE(normal->enabled());
    EXPECT_FALSE(triggered->enabled());
    EXPECT_FALSE(manager->triggered());
    EXPECT_EQ(journal().back(), "hook B exit");

    journal().clear();
    far->triggered = true;
    frames(1);
    EXPECT_FALSE(normal->enabled());
    EXPECT_TRUE(triggered->enabled());
    EXPECT_THAT(journal(), ElementsAre("normal exit", "hook A exit", "hook B exit",  //
                                       "hook A enter", "hook B enter", "triggered enter"));

    journal().clear();
    near->triggered = true;
    far->triggered = false;
    frames(3);  // one sensor still reports: no switch
    EXPECT_TRUE(triggered->enabled());
    EXPECT_TRUE(journal().empty());

    near->triggered = false;
    frames(1);
    EXPECT_TRUE(normal->enabled());
    EXPECT_FALSE(triggered->enabled());
    EXPECT_THAT(journal(), ElementsAre("triggered exit", "hook A exit", "hook B exit",  //
                                       "hook A enter", "hook B enter", "normal enter"));
    EXPECT_TRUE(errors().empty());
}

TEST_F(AiBehaviourManagerTest, TheExitedBehaviourStopsItsDelayedCallsAndSequences) {
    frames(1);
    step(1.0);
    EXPECT_GT(normal->ticks, 5);
    EXPECT_GT(normal->sequenceSteps, 10);
    EXPECT_TRUE(normal->isInvoking("tick"));

    near->triggered = true;
    frames(1);
    ASSERT_FALSE(normal->enabled());
    const int ticks = normal->ticks;
    const int steps = normal->sequenceSteps;
    EXPECT_FALSE(normal->isInvoking("tick"));  // the repeating call and the one due at 5 s
    step(6.0);
    EXPECT_EQ(normal->ticks, ticks);
    EXPECT_EQ(normal->sequenceSteps, steps);
    EXPECT_GT(triggered->ticks, 50);  // the one now active runs its own
    EXPECT_GT(triggered->sequenceSteps, 250);

    near->triggered = false;  // and back: the normal one starts afresh
    frames(1);
    step(1.0);
    EXPECT_GT(normal->ticks, ticks + 5);
    EXPECT_FALSE(triggered->isInvoking("tick"));
}

TEST_F(AiBehaviourManagerTest, CountsOnlySensorsThatAreAliveOnActiveObjects) {
    SceneObject& hiddenEye = make("HiddenEye", &actor, /*active=*/false);
    FakeSensor& hidden = add<FakeSensor>(hiddenEye);
    hidden.triggered = true;
    frames(1);
    EXPECT_EQ(manager->sensorCount(), 3u);  // found while hidden
    EXPECT_FALSE(manager->triggered());     // but it does not count until shown

    hiddenEye.setActive(true);
    frames(1);
    EXPECT_TRUE(manager->triggered());

    host().destroyImmediate(&hidden);
    frames(1);
    EXPECT_FALSE(manager->triggered());

    // One added later is seen once the manager is asked to look again.
    FakeSensor& late = add<FakeSensor>(make("LateEye", &actor));
    late.triggered = true;
    frames(2);
    EXPECT_FALSE(manager->triggered());
    manager->findSensors();
    frames(1);
    EXPECT_TRUE(manager->triggered());
    EXPECT_TRUE(triggered->enabled());
}

TEST_F(AiBehaviourManagerTest, ASensorReportingAtTheFirstFrameStartsTheTriggeredBehaviour) {
    far->triggered = true;
    frames(1);
    EXPECT_TRUE(manager->triggered());
    EXPECT_FALSE(normal->enabled());
    EXPECT_TRUE(triggered->enabled());
}

TEST_F(AiBehaviourManagerTest, ADisabledManagerSwitchesNothing) {
    frames(1);
    manager->setEnabled(false);
    near->triggered = true;
    frames(3);
    EXPECT_TRUE(normal->enabled());
    EXPECT_FALSE(triggered->enabled());
}

}  // namespace
}  // namespace gm::test
