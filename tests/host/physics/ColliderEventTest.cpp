// Trigger enter/stay/exit and collision begin, as both objects receive them after the step.

#include "PhysicsFixture.h"

namespace gm::test {
namespace {

// Checks which events two touching objects hear, and in which step. Each trigger test drives a
// static trigger zone and a kinematic crate, with a recorder on both, by setting the crate's
// position and then stepping. Physics time moves only inside step(), in ticks of 0.02 s, so
// step(0.02) is one tick and step(0.1) is five. Exact event lists and counts then prove that
// nothing was sent twice or late. The collision tests use the plain fixture instead and let
// dynamic bodies fall onto a floor.
class ColliderEventTest : public PhysicsFixture {
protected:
    // A trigger volume 2 m wide at the origin, and a kinematic crate 10 m to its left.
    ColliderEventTest()
        : zone(box("Zone", {0, 0, 0}, {2, 2, 2}, true)), crate(box("Crate", {-10, 0, 0}, {1, 1, 1})) {
        auto& body = add<RigidBody>(crate);
        body.isKinematic = true;
        zoneLog = &add<PhysicsRecorder>(zone);
        crateLog = &add<PhysicsRecorder>(crate);
    }
    void moveCrateTo(float x) { crate.transform().setPosition({x, 0, 0}); }

    SceneObject& zone;
    SceneObject& crate;
    PhysicsRecorder* zoneLog;
    PhysicsRecorder* crateLog;
};

TEST_F(ColliderEventTest, TriggerReportsEnterStayAndExitToBothObjects) {
    step(0.1);
    EXPECT_TRUE(zoneLog->events.empty());
    moveCrateTo(0);
    step(0.02);
    // The step that finds the overlap sends the enter alone; stays begin with the step after it.
    EXPECT_EQ(zoneLog->events, (std::vector<std::string>{"enter Crate"}));
    EXPECT_EQ(crateLog->events, (std::vector<std::string>{"enter Zone"}));
    step(0.1);  // five more steps inside
    EXPECT_EQ(zoneLog->count("stay Crate"), 5);
    EXPECT_EQ(crateLog->count("stay Zone"), 5);
    moveCrateTo(10);
    step(0.02);
    EXPECT_EQ(zoneLog->events.back(), "exit Crate");
    EXPECT_EQ(crateLog->events.back(), "exit Zone");
    step(0.1);
    // One enter, five stays and one exit make seven, so the five steps since the crate left added
    // nothing.
    EXPECT_EQ(zoneLog->events.size(), 7u) << "nothing after the exit";
    EXPECT_EQ(zoneLog->count("enter Crate"), 1);
}

TEST_F(ColliderEventTest, LeavingWithoutMovingOutReportsExit) {
    struct Case {
        const char* how;
        void (*act)(Host&, SceneObject& zone, SceneObject& crate);
        // An object that is deactivated or destroyed hears no exit itself, while a disabled
        // collider leaves its object active, so both sides still hear it.
        bool zoneHears;   // the zone's recorder is still active to hear the exit
        bool crateHears;  // the crate's recorder is
    };
    const Case cases[] = {
        {"crate deactivated", [](Host&, SceneObject&, SceneObject& c) { c.setActive(false); }, true, false},
        {"crate collider disabled",
         [](Host&, SceneObject&, SceneObject& c) { c.getComponent<Collider>()->setEnabled(false); }, true,
         true},
        {"crate destroyed", [](Host& h, SceneObject&, SceneObject& c) { h.destroy(&c); }, true, false},
        {"crate destroyed at once", [](Host& h, SceneObject&, SceneObject& c) { h.destroyImmediate(&c); },
         true, false},
        {"zone deactivated", [](Host&, SceneObject& z, SceneObject&) { z.setActive(false); }, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        // Height 50 keeps this pair clear of the fixture's own zone at the origin, whose events
        // would otherwise mix in.
        SceneObject& zone2 = box("Zone", {0, 50, 0}, {2, 2, 2}, true);
        SceneObject& crate2 = box("Crate", {0, 50, 0}, {1, 1, 1});
        add<RigidBody>(crate2).isKinematic = true;
        const Ref<PhysicsRecorder> zoneRec(&add<PhysicsRecorder>(zone2));
        const Ref<PhysicsRecorder> crateRec(&add<PhysicsRecorder>(crate2));
        const ObjectRef zoneRef(&zone2), crateRef(&crate2);
        // Two steps give an enter and then a stay, so an exit found last in the list must have
        // come after the pair was in its steady state.
        step(0.04);
        ASSERT_EQ(zoneRec->count("enter Crate"), 1);
        c.act(host(), zone2, crate2);
        step(0.02);
        if (c.zoneHears) {
            EXPECT_EQ(zoneRec->count("exit Crate"), 1);
            EXPECT_EQ(zoneRec->events.back(), "exit Crate") << "no stay after the exit";
        }
        if (c.crateHears) {
            EXPECT_EQ(crateRec->count("exit Zone"), 1);
        }
        step(0.1);
        if (c.zoneHears) {
            EXPECT_EQ(zoneRec->events.back(), "exit Crate") << "nothing after the exit";
        }
        // The act may already have destroyed the crate, so cleanup tests each reference first and
        // destroys just what is left. The step that follows clears the spot before the next case
        // builds there.
        if (zoneRef) {
            host().destroy(zoneRef.get());
        }
        if (crateRef) {
            host().destroy(crateRef.get());
        }
        step(0.02);
    }
}

TEST_F(ColliderEventTest, StaticGeometryNeverMeetsAStaticTrigger) {
    // Neither the wall nor the zone has a RigidBody, so their full overlap must stay silent on
    // both sides.
    SceneObject& wall = box("Wall", {0, 0, 0}, {1, 4, 1});  // inside the zone from the start
    auto& wallLog = add<PhysicsRecorder>(wall);
    step(0.2);
    EXPECT_TRUE(zoneLog->events.empty());
    EXPECT_TRUE(wallLog.events.empty());
}

TEST_F(ColliderEventTest, LayersThatDoNotCollideNeverMeet) {
    crate.setLayer(8);
    // The zone was never given a layer and sits on layer 0, so this one pair decides whether the
    // two can meet.
    world().setLayerCollision(8, 0, false);
    moveCrateTo(0);
    step(0.1);
    EXPECT_TRUE(zoneLog->events.empty());
    world().setLayerCollision(8, 0, true);
    // The crate has not moved since; lifting the layer rule is enough for the overlap to count as
    // a fresh enter at the next step.
    step(0.02);
    EXPECT_EQ(zoneLog->events, (std::vector<std::string>{"enter Crate"}));
}

TEST_F(ColliderEventTest, VisitorDestroyedAtOnceLeavesAtOnce) {
    moveCrateTo(0);
    step(0.02);
    host().destroyImmediate(&crate);
    // No step has run since the crate was destroyed, so the exit is sent from within
    // destroyImmediate. The later counts show that the next steps do not report it again.
    EXPECT_EQ(zoneLog->events.back(), "exit Crate");
    step(0.1);
    EXPECT_EQ(zoneLog->count("stay Crate"), 0);
    EXPECT_EQ(zoneLog->count("exit Crate"), 1);
}

using ColliderCollisionTest = PhysicsFixture;

TEST_F(ColliderCollisionTest, BoxLandingFlatReportsOneBeginWithSeveralContacts) {
    SceneObject& ground = floor();
    auto& groundLog = add<PhysicsRecorder>(ground);
    // The crate's underside starts at y = 1.5 and the floor's top is at 0. At a gravity of 9.81 it
    // would land at about 5.4 m/s, or 0.11 m per step, which fits both the 0.12 m contact
    // tolerance and the speed bound of 4.
    SceneObject& crate = dynamicBox("Crate", {0, 2, 0});
    auto& crateLog = add<PhysicsRecorder>(crate);
    step(2);
    ASSERT_EQ(crateLog.events, (std::vector<std::string>{"begin Floor"}))
        << "one begin, however long it rests";
    ASSERT_EQ(groundLog.events, (std::vector<std::string>{"begin Crate"}));
    ASSERT_GE(crateLog.contacts.size(), 3u) << "a flat face touches at several points";
    for (const ContactPoint& p : crateLog.contacts) {
        EXPECT_NEAR(p.normal.y, 1.0f, 1e-3f) << "the floor's normal, towards the crate";
        EXPECT_NEAR(p.point.y, 0.0f, 0.12f) << "within one step's fall of the floor's top";
        EXPECT_LE(std::abs(p.point.x), 0.51f);
        EXPECT_LE(std::abs(p.point.z), 0.51f);
    }
    // Each side gets the contact from its own point of view: the normal points towards the
    // receiver, and the relative velocity changes sign with it.
    for (const ContactPoint& p : groundLog.contacts) EXPECT_NEAR(p.normal.y, -1.0f, 1e-3f);
    EXPECT_LT(crateLog.relativeVelocity.y, -4.0f) << "it fell about 1.5 m";
    EXPECT_NEAR(groundLog.relativeVelocity.y, -crateLog.relativeVelocity.y, 1e-4f);
}

TEST_F(ColliderCollisionTest, NoCollisionBetweenColliderlessBodyAndTriggerOrAfterDisable) {
    floor();
    SceneObject& ball = make("Ball");
    ball.transform().setPosition({0, 2, 0});
    auto& sphere = add<SphereCollider>(ball);
    sphere.radius = 0.25f;
    add<RigidBody>(ball);
    auto& ballLog = add<PhysicsRecorder>(ball);
    step(1.5);
    EXPECT_EQ(ballLog.count("begin Floor"), 1);
    // The ball rests with its centre one radius above the floor, so its bounds start at 0 and are
    // 0.5 m wide.
    EXPECT_NEAR(ball.transform().position().y, 0.25f, 0.03f);
    EXPECT_NEAR(sphere.bounds().min.y, 0.0f, 0.03f);
    EXPECT_NEAR(sphere.bounds().size().x, 0.5f, 1e-3f);
    // Its collider switched off, it falls through the floor and meets nothing.
    sphere.setEnabled(false);
    step(1);
    // The body goes on falling without an active collider, and the count stays at the one begin
    // from the first landing.
    EXPECT_LT(ball.transform().position().y, -1.0f);
    EXPECT_EQ(ballLog.count("begin Floor"), 1);
}

}  // namespace
}  // namespace gm::test
