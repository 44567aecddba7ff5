// The state-machine animator: states played by name from their start, motion of child transforms on
// game time, bool parameters picking states by rules, root motion, level data.

#include <gmock/gmock.h>

#include <cmath>
#include <string>
#include <vector>

#include "fixtures/HostFixture.h"
#include "host/anim/AnimationClip.h"
#include "host/anim/Animator.h"
#include "host/level/LevelLibrary.h"

namespace gm::test {
namespace {

using ::testing::HasSubstr;

constexpr glm::vec3 kPivotRest{0, 1, 0.5f};
constexpr float kTolerance = 1e-4f;

void expectNear(glm::vec3 actual, glm::vec3 expected) {
    EXPECT_NEAR(actual.x, expected.x, kTolerance);
    EXPECT_NEAR(actual.y, expected.y, kTolerance);
    EXPECT_NEAR(actual.z, expected.z, kTolerance);
}

// Degrees of pitch of a rotation that only pitches.
float pitchOf(const Transform& t) {
    return glm::degrees(2 * std::atan2(t.localRotation().x, t.localRotation().w));
}

class AnimatorTest : public HostFixture {
protected:
    // A gun whose pivot kicks back 10 cm and pitches up 10 degrees at 0.05 s and is back at 0.2 s.
    AnimatorTest() : gun_(make("Gun")), pivot_(make("Pivot", &gun_)) {
        pivot_.transform().setLocalPosition(kPivotRest);
        clip("Fire", 0.2f, false, {"Pivot", "Pivot", "Pivot"}, {0, 0.05f, 0.2f},
             {{0, 0, 0}, {0, 0, -0.1f}, {0, 0, 0}}, {{0, 0, 0}, {-10, 0, 0}, {0, 0, 0}});
        animator_ = &add<Animator>(gun_);
    }

    AnimationClip& clip(std::string name, float length, bool loop, std::vector<std::string> targets,
                        std::vector<float> times, std::vector<glm::vec3> positions,
                        std::vector<glm::vec3> rotations) {
        auto& c = add<AnimationClip>(gun_);
        c.name = std::move(name);
        c.length = length;
        c.loop = loop;
        c.targets = std::move(targets);
        c.times = std::move(times);
        c.positions = std::move(positions);
        c.rotations = std::move(rotations);
        return c;
    }
    // A state that holds the pivot `offset` from rest for a second.
    AnimationClip& hold(std::string name, glm::vec3 offset, bool loop = true) {
        return clip(std::move(name), 1, loop, {"Pivot"}, {0}, {offset}, {{0, 0, 0}});
    }
    glm::vec3 pivot() const { return pivot_.transform().localPosition(); }

    SceneObject& gun_;
    SceneObject& pivot_;
    Animator* animator_;
};

TEST_F(AnimatorTest, PlaysAStateFromItsStartAlsoWhenItIsPlaying) {
    ASSERT_TRUE(host().call(*animator_, Name("Play"), Value("Fire")));
    EXPECT_EQ(animator_->currentState(), "Fire");
    step(0.1);
    EXPECT_NEAR(animator_->normalizedTime(), 0.5, 1e-9);
    EXPECT_NE(pivot(), kPivotRest);

    animator_->play("Fire");
    EXPECT_EQ(animator_->normalizedTime(), 0);
    expectNear(pivot(), kPivotRest);  // the first key's pose at once
    step(0.05);
    expectNear(pivot(), kPivotRest + glm::vec3(0, 0, -0.1f));
    EXPECT_TRUE(errors().empty());
}

// Recoil peaks at 0.05 s and is back at rest at 0.2 s of game time, whatever the time scale.
TEST_F(AnimatorTest, MotionReachesItsPoseOnGameTime) {
    struct Case {
        double scale;
        double halfway, peak, rest;  // unscaled seconds from the shot
    };
    for (Case c : {Case{1, 0.025, 0.05, 0.2}, Case{0.5, 0.05, 0.1, 0.4}}) {
        SCOPED_TRACE(c.scale);
        clock().setTimeScale(c.scale);
        animator_->play("Fire");
        step(c.halfway);
        expectNear(pivot(), kPivotRest + glm::vec3(0, 0, -0.05f));
        EXPECT_NEAR(pitchOf(pivot_.transform()), -5, 1e-3);
        step(c.peak - c.halfway);
        expectNear(pivot(), kPivotRest + glm::vec3(0, 0, -0.1f));
        EXPECT_NEAR(pitchOf(pivot_.transform()), -10, 1e-3);
        step(c.rest - c.peak - 0.02);
        EXPECT_LT(pivot().z, kPivotRest.z - 1e-3);  // not home a frame early
        step(0.02);
        expectNear(pivot(), kPivotRest);
        EXPECT_NEAR(pitchOf(pivot_.transform()), 0, 1e-3);
        EXPECT_TRUE(animator_->stateEnded());
    }
}

TEST_F(AnimatorTest, TargetsLetGoRestWhereTheGameLeftThemAndReplacedOnesAreFound) {
    hold("Aim", {0, 0.2f, 0});
    clip("Idle", 1, true, {"Other"}, {0}, {{0, 0, 0}}, {{0, 0, 0}});
    make("Other", &gun_);
    animator_->play("Aim");
    step(0.1);
    expectNear(pivot(), kPivotRest + glm::vec3(0, 0.2f, 0));
    animator_->play("Idle");
    step(0.02);
    expectNear(pivot(), kPivotRest);  // nothing animates it now: back to rest
    // Let go, the game moves it; the next state that takes it starts from there.
    const glm::vec3 moved{0.3f, 1, 0.5f};
    pivot_.transform().setLocalPosition(moved);
    step(0.1);
    expectNear(pivot(), moved);
    animator_->play("Aim");
    step(0.02);
    expectNear(pivot(), moved + glm::vec3(0, 0.2f, 0));

    // The part is replaced by a new one of the same name: the state moves the new one.
    host().destroyImmediate(&pivot_);
    SceneObject& fresh = make("Pivot", &gun_);
    step(0.02);
    expectNear(fresh.transform().localPosition(), glm::vec3(0, 0.2f, 0));
    EXPECT_TRUE(logLines().empty());
}

TEST_F(AnimatorTest, StandsStillAtTimeScaleZero) {
    animator_->play("Fire");
    step(0.03);
    const glm::vec3 pose = pivot();
    clock().setTimeScale(0);
    step(1);
    EXPECT_EQ(pivot(), pose);
    EXPECT_NEAR(animator_->normalizedTime(), 0.15, 1e-9);
    clock().setTimeScale(1);
    step(0.02);
    expectNear(pivot(), kPivotRest + glm::vec3(0, 0, -0.1f));
}

TEST_F(AnimatorTest, BoolParametersPickStatesByRules) {
    hold("Idle", {0, 0, 0});
    hold("Attack", {0, 0, 0.3f});
    animator_->defaultState = "Idle";
    animator_->rules = {"attack -> Attack", " ! attack->Idle ", "death -> Fire"};
    frames(1);
    EXPECT_EQ(animator_->currentState(), "Idle");

    animator_->setBool("attack", true);
    EXPECT_TRUE(animator_->getBool("attack"));
    EXPECT_EQ(animator_->currentState(), "Attack");
    expectNear(pivot(), kPivotRest + glm::vec3(0, 0, 0.3f));
    step(0.5);
    animator_->setBool("attack", true);  // no change: the state runs on
    EXPECT_NEAR(animator_->normalizedTime(), 0.5, 1e-9);

    animator_->setBool("attack", false);
    EXPECT_EQ(animator_->currentState(), "Idle");
    expectNear(pivot(), kPivotRest);
    animator_->setBool("death", false);  // unset reads false already: nothing fires
    EXPECT_EQ(animator_->currentState(), "Idle");
    EXPECT_FALSE(animator_->getBool("never set"));
    EXPECT_TRUE(errors().empty());
}

TEST_F(AnimatorTest, AMalformedRuleIsReportedOnceAndTheOthersStillWork) {
    hold("Attack", {0, 0, 0.3f});
    animator_->rules = {"attack Attack", "attack -> Attack", "-> Idle"};
    animator_->setBool("attack", true);
    animator_->setBool("attack", false);
    animator_->setBool("attack", true);
    EXPECT_EQ(animator_->currentState(), "Attack");
    ASSERT_EQ(errors().size(), 2u);
    EXPECT_THAT(errors()[0], HasSubstr("'attack Attack'"));
    EXPECT_THAT(errors()[1], HasSubstr("'-> Idle'"));
}

TEST_F(AnimatorTest, LoopingStatesWrapAndOthersHoldOrGoOn) {
    struct Case {
        bool loop;
        std::string next;
        std::string stateAfter;
        double normalizedAfter;
        glm::vec3 pivotAfter;  // offset from rest after 1.25 s
    };
    const Case cases[] = {
        {true, "", "Bob", 1.25, {0, 0.05f, 0}},
        {false, "", "Bob", 1.0, {0, 0, 0.2f}},
        {false, "Idle", "Idle", 0.25, {0, 0, 0}},
    };
    hold("Idle", {0, 0, 0});
    // Up 10 cm at the middle, forward 20 cm at the end.
    AnimationClip& bob = clip("Bob", 1, false, {"Pivot", "Pivot", "Pivot"}, {0, 0.5f, 1},
                              {{0, 0, 0}, {0, 0.1f, 0}, {0, 0, 0.2f}}, {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stateAfter + (c.loop ? " looping" : ""));
        bob.loop = c.loop;
        bob.next = c.next;
        animator_->play("Bob");
        step(1.25);
        EXPECT_EQ(animator_->currentState(), c.stateAfter);
        EXPECT_NEAR(animator_->normalizedTime(), c.normalizedAfter, 1e-9);
        expectNear(pivot(), kPivotRest + c.pivotAfter);
    }
}

TEST_F(AnimatorTest, BadStatesAndTargetsWriteOneErrorAndChangeNothingElse) {
    clip("Reload", 0.5f, false, {"Pivot", "Pivot"}, {0.2f, 0.1f}, {{0, 0, 0}, {0, -1, 0}},
         {{0, 0, 0}, {0, 0, 0}});
    animator_->play("Fire");
    step(0.03);
    const glm::vec3 pose = pivot();
    for (const char* name : {"Nope", "Reload"}) {
        SCOPED_TRACE(name);
        clearLog();
        EXPECT_FALSE(animator_->play(name));
        ASSERT_EQ(errors().size(), 1u);
        EXPECT_THAT(errors()[0], HasSubstr("'Gun'"));
        EXPECT_THAT(errors()[0], HasSubstr(std::string("'") + name + "'"));
        EXPECT_EQ(animator_->currentState(), "Fire");
        EXPECT_NEAR(animator_->normalizedTime(), 0.15, 1e-9);
        EXPECT_EQ(pivot(), pose);
    }
    EXPECT_THAT(errors()[0], HasSubstr("rising order"));

    // A target that names no child is reported once; the rest of the state still moves.
    clearLog();
    clip("Dip", 0.5f, false, {"Magazine", "Pivot"}, {0, 0}, {{0, -1, 0}, {0, -0.2f, 0}},
         {{0, 0, 0}, {0, 0, 0}});
    EXPECT_TRUE(animator_->play("Dip"));
    step(0.1);
    expectNear(pivot(), kPivotRest + glm::vec3(0, -0.2f, 0));
    ASSERT_EQ(errors().size(), 1u);
    EXPECT_THAT(errors()[0], HasSubstr("'Magazine'"));
}

// A state's events call methods by name at their time; one that plays another state wins over `next`.
TEST_F(AnimatorTest, StateEventsRunAtTheirTime) {
    hold("Idle", {0, 0, 0});
    hold("Reload", {0, -0.2f, 0}, false);
    auto* fire = gun_.getComponent<AnimationClip>();
    fire->next = "Idle";
    EventBinding reload;
    reload.target = ObjectRef(&gun_);
    reload.type = &Animator::staticType();
    reload.method = Name("Play");
    reload.argument = {Value("Reload")};
    reload.time = 0.1;
    fire->events = {reload};

    animator_->play("Fire");
    step(0.08);
    EXPECT_EQ(animator_->currentState(), "Fire");
    step(0.02);
    EXPECT_EQ(animator_->currentState(), "Reload");
    expectNear(pivot(), kPivotRest + glm::vec3(0, -0.2f, 0));

    fire->events[0].time = 0.2;  // now at the very end, where `next` would take over
    animator_->play("Fire");
    step(0.2);
    EXPECT_EQ(animator_->currentState(), "Reload");
    EXPECT_TRUE(errors().empty());
}

// A zombie falling: the root track moves it 1 m forward along its own facing and pitches it over;
// without root motion the object stays put and only its children move.
TEST_F(AnimatorTest, RootMotionMovesTheObjectOnlyWhenSwitchedOn) {
    for (bool rootMotion : {true, false}) {
        SCOPED_TRACE(rootMotion);
        SceneObject& zombie = make("Zombie");
        SceneObject& head = make("Head", &zombie);
        zombie.transform().setLocalEulerAngles({0, 90, 0});
        auto& death = add<AnimationClip>(zombie);
        death.name = "death";
        death.length = 1;
        death.targets = {"", "", "Head", "Head"};
        death.times = {0, 1, 0, 1};
        death.positions = {{0, 0, 0}, {0, 0, 1}, {0, 0, 0}, {0, -0.5f, 0}};
        death.rotations = {{0, 0, 0}, {90, 0, 0}, {0, 0, 0}, {0, 0, 0}};
        auto& animator = add<Animator>(zombie);
        animator.applyRootMotion = rootMotion;
        animator.play("death");
        step(1.5);
        expectNear(zombie.transform().position(), rootMotion ? glm::vec3(1, 0, 0) : glm::vec3(0, 0, 0));
        expectNear(zombie.transform().localEulerAngles(),
                   rootMotion ? glm::vec3(90, 90, 0) : glm::vec3(0, 90, 0));
        expectNear(head.transform().localPosition(), {0, -0.5f, 0});
        host().destroyImmediate(&zombie);
    }
}

// A walk cycle that carries the zombie 1 m per pass keeps carrying it across the loop's seam.
TEST_F(AnimatorTest, LoopingRootMotionAddsUpAcrossPasses) {
    auto& walk = add<AnimationClip>(gun_);
    walk.name = "walk";
    walk.loop = true;
    walk.targets = {"", ""};
    walk.times = {0, 1};
    walk.positions = {{0, 0, 0}, {0, 0, 1}};
    walk.rotations = {{0, 0, 0}, {0, 0, 0}};
    animator_->applyRootMotion = true;
    animator_->play("walk");
    step(2.5);
    expectNear(gun_.transform().position(), {0, 0, 2.5f});
    EXPECT_NEAR(animator_->normalizedTime(), 2.5, 1e-9);
}

TEST_F(AnimatorTest, IsSetUpFromLevelData) {
    LevelLibrary library("unused-assets-dir");
    std::string error;
    auto scene = library.parseScene(R"({ "objects": [ { "name": "Ghoul", "components": [
        { "type": "Animator", "fields": { "defaultState": "idle", "rules": ["attack -> attack", "!attack -> idle"],
                                           "applyRootMotion": true } },
        { "type": "AnimationClip", "fields": { "name": "idle", "length": 2, "loop": true,
            "targets": ["Body", "Body", "Body"], "times": [0, 1, 2],
            "positions": [[0,0,0], [0,0.05,0], [0,0,0]], "rotations": [[0,0,0], [0,0,0], [0,0,0]] } },
        { "type": "AnimationClip", "fields": { "name": "attack", "length": 0.4, "next": "idle",
            "targets": ["Body"], "times": [0], "positions": [[0,0,0.25]], "rotations": [[10,0,0]] } } ],
        "children": [ { "name": "Body", "position": [0, 1, 0] } ] } ] })",
                                    "Ghoul.json", &error);
    ASSERT_NE(scene, nullptr) << error;
    SceneObject* ghoul = scene->instantiateAll(host()).at(0);
    auto* animator = ghoul->getComponent<Animator>();
    SceneObject* body = ghoul->findChild("Body");
    EXPECT_TRUE(animator->applyRootMotion);
    step(1);
    EXPECT_EQ(animator->currentState(), "idle");
    expectNear(body->transform().localPosition(), {0, 1.05f, 0});
    animator->setBool("attack", true);
    expectNear(body->transform().localPosition(), {0, 1, 0.25f});
    step(0.4);
    EXPECT_EQ(animator->currentState(), "idle");
    EXPECT_TRUE(errors().empty());
}

}  // namespace
}  // namespace gm::test
