// The zombies' sensors: the Triggered event (raised once per change, weak subscribers), the proximity
// sensor's three seconds of memory, and the sight cone's edges and walls.

#include <gmock/gmock.h>

#include <string>
#include <vector>

#include "enemies/ai/ProximitySensor.h"
#include "enemies/ai/Sensor.h"
#include "enemies/ai/VisionConeSensor.h"
#include "enemies/ai/ZombieAiFixture.h"

namespace gm::test {
namespace {

// Counts the Triggered events it hears, and may unsubscribe itself or another listener when it does.
class Listener : public Component {
    GM_COMPONENT(Listener)
public:
    int heard = 0;
    Sensor* lastSender = nullptr;
    bool leaveWhenHeard = false;
    Listener* recruit = nullptr;  // subscribed by this one when it hears

    void onTriggered(Sensor& sender) {
        ++heard;
        lastSender = &sender;
        if (leaveWhenHeard) sender.Triggered.unsubscribe<&Listener::onTriggered>(*this);
        if (recruit) sender.Triggered.subscribe<&Listener::onTriggered>(*recruit);
    }
};
GM_REGISTER(Listener, "Test.Enemies.Listener", Component) {}

class SensorEventTest : public HostFixture {
protected:
    Sensor& sensor = makeWith<Sensor>("Eyes");
    Listener& listen(const char* name) {
        auto& l = makeWith<Listener>(name);
        sensor.Triggered.subscribe<&Listener::onTriggered>(l);
        return l;
    }
};

TEST_F(SensorEventTest, TriggeredIsRaisedOnceForEachChangeToTriggered) {
    Listener& l = listen("Battle");
    struct Step {
        bool set;
        int heardAfter;
    };
    // Setting the value it has changes nothing; clearing is silent.
    const Step steps[] = {{false, 0}, {true, 1}, {true, 1}, {false, 1}, {false, 1}, {true, 2}};
    for (const Step& s : steps) {
        sensor.IsTriggered(s.set);
        EXPECT_EQ(sensor.IsTriggered(), s.set);
        EXPECT_EQ(sensor.isTriggered(), s.set);  // what the host's behaviour manager polls
        EXPECT_EQ(l.heard, s.heardAfter) << "after setting " << s.set;
    }
    EXPECT_EQ(l.lastSender, &sensor);
}

TEST_F(SensorEventTest, ASubscriberDestroyedBeforeItsSensorIsNeverCalled) {
    Listener& gone = listen("Gone");
    Listener& kept = listen("Kept");
    EXPECT_EQ(sensor.Triggered.subscriberCount(), 2u);
    host().destroyImmediate(&gone.object());
    EXPECT_EQ(sensor.Triggered.subscriberCount(), 1u);
    sensor.IsTriggered(true);  // would reach freed memory if the subscription held the component
    EXPECT_EQ(kept.heard, 1);
}

TEST_F(SensorEventTest, SubscribingAndUnsubscribingDuringARaiseTakeEffectAfterIt) {
    Listener& once = listen("Once");
    once.leaveWhenHeard = true;
    Listener& late = makeWith<Listener>("Late");
    Listener& recruiter = listen("Recruiter");
    recruiter.recruit = &late;
    sensor.IsTriggered(true);
    EXPECT_EQ(once.heard, 1);
    EXPECT_EQ(late.heard, 0);  // added during the raise: first called at the next one
    sensor.IsTriggered(false);
    recruiter.recruit = nullptr;
    sensor.IsTriggered(true);
    EXPECT_EQ(once.heard, 1);
    EXPECT_EQ(late.heard, 1);
    EXPECT_EQ(recruiter.heard, 2);
}

// A zombie at the origin facing +z with a proximity sensor of 3 m on its eyes, and the player.
class ProximitySensorTest : public ZombieAiFixture {
protected:
    ProximitySensorTest() {
        sensor.Triggered.subscribe<&Listener::onTriggered>(listener);
        frames(1);
    }
    void moveTo(SceneObject& o, glm::vec3 at) { o.transform().setPosition(at); }

    SceneObject& body = zombie({0, 0, 0});
    ProximitySensor& sensor = onEyes<ProximitySensor>(body, 3);
    SceneObject& you = player({0, 0, 10});
    Listener& listener = makeWith<Listener>("Battle");
};

TEST_F(ProximitySensorTest, ThePlayerIsRememberedForThreeSecondsAfterLeaving) {
    moveTo(you, {0, 0, 2});
    step(0.1);
    ASSERT_TRUE(sensor.IsTriggered());
    EXPECT_EQ(listener.heard, 1);

    struct Case {
        const char* what;
        double outFor;   // seconds away from the sensor
        bool comeBack;   // then back inside
        bool triggered;  // after that
    };
    const Case cases[] = {
        {"back after 2 s: kept", 2.0, true, true},
        {"2.9 s away: still kept", 2.9, false, true},
        {"3.1 s away: forgotten", 0.2, false, false},  // 3.1 s in all since it left
    };
    for (const Case& c : cases) {
        moveTo(you, {0, 0, 10});
        step(c.outFor);
        if (c.comeBack) {
            moveTo(you, {0, 0, 2});
            step(0.1);
            moveTo(you, {0, 0, 10});  // leaves again: the next case counts from here
        }
        EXPECT_EQ(sensor.IsTriggered(), c.triggered) << c.what;
    }
    // Kept across the return without a second event; forgetting is silent too.
    EXPECT_EQ(listener.heard, 1);

    moveTo(you, {0, 0, 2});
    step(0.1);
    EXPECT_TRUE(sensor.IsTriggered());
    EXPECT_EQ(listener.heard, 2);
}

TEST_F(ProximitySensorTest, OnlyTheTargetLeavingStartsTheForgetting) {
    moveTo(you, {0, 0, 2});
    // Another zombie walks through the volume (one on the player's layer, which meets the sensors).
    SceneObject& other = make("Passer-by");
    other.setTag("Ghoul");
    other.transform().setPosition({1, 0, 0});
    add<CapsuleCollider>(other).centre = {0, 1, 0};
    add<RigidBody>(other).isKinematic = true;
    step(0.1);
    ASSERT_TRUE(sensor.IsTriggered());
    moveTo(other, {30, 0, 0});
    step(4);
    EXPECT_TRUE(sensor.IsTriggered());  // the player never left

    // The player's capsule leaves before its wider trigger sphere does: the last one out counts.
    moveTo(you, {0, 0, 3.8f});  // the capsule (0.4) is out of the 3 m volume, the sphere (1.1) is not
    step(3.5);
    EXPECT_TRUE(sensor.IsTriggered());
    moveTo(you, {0, 0, 10});
    step(2.9);
    EXPECT_TRUE(sensor.IsTriggered());
    step(0.2);
    EXPECT_FALSE(sensor.IsTriggered());
}

// A zombie at the origin facing +z with a 10 m sight sphere on its eyes, switched off as the zombie
// templates have it (the sensor measures it itself); the player 20 m away.
class VisionConeSensorTest : public ZombieAiFixture {
protected:
    VisionConeSensorTest() {
        sensor.sphereCollider->setEnabled(false);
        sensor.Triggered.subscribe<&Listener::onTriggered>(listener);
        frames(1);
    }
    SceneObject& body = zombie({0, 0, 0});
    VisionConeSensor& sensor = onEyes<VisionConeSensor>(body, 10);
    SceneObject& you = player({0, 0, 20});
    Listener& listener = makeWith<Listener>("Battle");
};

TEST_F(VisionConeSensorTest, SeesWithinHalfItsFieldOfViewAndNotThroughWalls) {
    EXPECT_FLOAT_EQ(sensor.fieldOfView, 110);
    EXPECT_EQ(sensor.targetTag, "Player");
    EXPECT_EQ(sensor.sphereCollider.get(), sensor.object().getComponent<SphereCollider>());

    struct Case {
        float degrees;  // off the zombie's forward
        bool walled;    // a wall halfway
        bool seen;
    };
    const Case cases[] = {
        {0, false, true},    {54, false, true}, {-54, false, true}, {56, false, false},
        {-56, false, false}, {0, true, false},  {54, true, false},  {180, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.degrees << " degrees" << (c.walled ? ", walled" : ""));
        SceneObject* w =
            c.walled ? &wall(around(c.degrees, 2.5f) + glm::vec3(0, 1, 0), {3, 2, 0.2f}) : nullptr;
        if (w) w->transform().setEulerAngles({0, c.degrees, 0});
        you.transform().setPosition(around(c.degrees, 5));
        step(0.1);
        EXPECT_EQ(sensor.IsTriggered(), c.seen);
        EXPECT_NEAR(sensor.angleToPlayer, std::abs(c.degrees), 0.01f);
        if (c.seen) {
            EXPECT_TRUE(sensor.hitInfo.hit);
            EXPECT_EQ(&sensor.hitInfo.collider->object(), &you);
        }
        if (w) host().destroyImmediate(w);
        you.transform().setPosition({0, 0, 20});  // out of the sphere: cleared
        step(0.1);
        EXPECT_FALSE(sensor.IsTriggered());
    }
    EXPECT_EQ(listener.heard, 3);  // once for each case seen
}

TEST_F(VisionConeSensorTest, ReachesAsFarAsTheSphereAndOnlyLayersItMeets) {
    // The player's capsule is 0.4 m round: its bounds reach into the 10 m sphere from 10.3 m ahead.
    for (const auto& [metres, seen] : {std::pair{9.5f, true}, {10.3f, true}, {10.5f, false}}) {
        SCOPED_TRACE(::testing::Message() << metres << " m");
        you.transform().setPosition({0, 0, metres});
        step(0.1);
        EXPECT_EQ(sensor.IsTriggered(), seen);
    }
    you.transform().setPosition({0, 0, 5});
    physics().setLayerCollision(kSensorLayer, you.layer(), false);  // as a trigger would not meet it
    step(0.1);
    EXPECT_FALSE(sensor.IsTriggered());
    physics().setLayerCollision(kSensorLayer, you.layer(), true);
    step(0.1);
    EXPECT_TRUE(sensor.IsTriggered());
}

TEST_F(VisionConeSensorTest, AWallComingBetweenClearsItSilently) {
    you.transform().setPosition({0, 0, 5});
    step(0.5);  // seen on every step in between: still one event
    ASSERT_TRUE(sensor.IsTriggered());
    EXPECT_EQ(listener.heard, 1);
    SceneObject& w = wall({0, 1, 2.5f}, {3, 2, 0.2f});
    step(0.1);
    EXPECT_FALSE(sensor.IsTriggered());
    EXPECT_EQ(&sensor.hitInfo.collider->object(), &w);
    host().destroyImmediate(&w);
    step(0.1);
    EXPECT_TRUE(sensor.IsTriggered());
    EXPECT_EQ(listener.heard, 2);
}

}  // namespace
}  // namespace gm::test
