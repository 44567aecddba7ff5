// The small helpers that hide, show, remove, pin, copy and turn objects: each one's rule, counted in
// game time where it waits.

#include <glm/gtc/quaternion.hpp>
#include <string>

#include "ambience/DisableOnEnable.h"
#include "ambience/DisableWithTagOnEnable.h"
#include "ambience/EnableObjectOnEnable.h"
#include "ambience/FreezeRotation.h"
#include "ambience/OnDisableDisableAllChildren.h"
#include "ambience/SmoothFollow.h"
#include "ambience/SpawnObjectOnCall.h"
#include "core/Messages.h"
#include "fixtures/HostFixture.h"
#include "host/level/LevelLibrary.h"
#include "host/level/Template.h"
#include "host/physics/BoxCollider.h"
#include "host/physics/CapsuleCollider.h"
#include "host/physics/RigidBody.h"
#include "host/ui/Text.h"

namespace gm::test {
namespace {

// Exercises the small helpers on a simulated host: each test builds a few objects, wires the
// helper's fields, moves the clock and looks at what is shown, hidden or destroyed. Helpers that
// act when they are shown are put on a hidden object and wired first, because showing it sets them
// off. step() passes a stretch of seconds for the helper that waits, and waits are checked just
// before and just after they fall due; frames(1) serves those that act at their first frame or at
// every frame. The caption pointer is null until indicator() is called and then follows the newest
// caption.
class DisableOnEnableTest : public HostFixture {
protected:
    // A shown indicator hiding itself, with the caption it clears; made as a template copy is:
    // fields first, then shown.
    DisableOnEnable& indicator(bool isboom) {
        // Made hidden so that the component is not enabled before isboom and perktext are set.
        SceneObject& o = make("Indicator", nullptr, false);
        auto& hide = add<DisableOnEnable>(o);
        hide.isboom = isboom;
        // Each call makes a new caption, so in a loop the checks read the one belonging to the
        // current indicator.
        caption = &makeWith<Text>("Caption");
        caption->text = "Double Points";
        hide.perktext = caption;
        o.setActive(true);
        return hide;
    }
    Text* caption = nullptr;
};

TEST_F(DisableOnEnableTest, HidesTwoSecondsAfterShowingForTheBlastAndElevenForTheRest) {
    const struct {
        bool isboom;
        double seconds;
    } cases[] = {{true, 2}, {false, 11}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.isboom ? "blast" : "other power-ups");
        SceneObject& o = indicator(c.isboom).object();
        // Stops 0.02 s short, at 1.98 s or 10.98 s; the next step lands on the limit itself, so a
        // hide that comes early or late fails.
        step(c.seconds - 0.02);
        EXPECT_TRUE(o.activeSelf());
        EXPECT_EQ(caption->text, "Double Points");
        step(0.02);
        EXPECT_FALSE(o.activeSelf());
        EXPECT_EQ(caption->text, "") << "the caption is cleared as it hides";
        // Removed at once, so the next case starts without this indicator.
        host().destroyImmediate(&o);
    }
}

TEST_F(DisableOnEnableTest, ShownAgainBeforeTheOldHideFellDueItStaysItsFullTime) {
    // Both ways of switching the helper off and on must restart the wait, so each gets the same
    // timeline.
    const struct {
        const char* what;
        void (*off)(SceneObject&);
        void (*on)(SceneObject&);
    } cases[] = {
        {"object hidden and shown", [](SceneObject& o) { o.setActive(false); },
         [](SceneObject& o) { o.setActive(true); }},
        {"component disabled and enabled",
         [](SceneObject& o) { o.getComponent<DisableOnEnable>()->setEnabled(false); },
         [](SceneObject& o) { o.getComponent<DisableOnEnable>()->setEnabled(true); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SceneObject& o = indicator(false).object();
        step(5);
        c.off(o);
        step(3);
        c.on(o);  // 8 s: the first hide would fall due at 11 s
        // The first hide, if still pending, would strike at 11 s, only 3 s into this showing. This
        // step ends at 18.98 s, and the hide is due at 8 + 11 = 19 s.
        step(10.98);
        EXPECT_TRUE(o.activeSelf()) << "11 s from the second showing, not from the first";
        EXPECT_EQ(caption->text, "Double Points");
        step(0.02);
        EXPECT_FALSE(o.activeSelf());
        EXPECT_FALSE(o.getComponent<DisableOnEnable>()->isInvoking(msg::SetActiveFalse)) << "one hide only";
        host().destroyImmediate(&o);
    }
}

TEST_F(DisableOnEnableTest, CountsInGameTimeAndNeedsNoCaption) {
    DisableOnEnable& hide = indicator(true);
    // Unlinked after the showing, while the hide is already pending, so the hide itself must cope
    // with an empty reference.
    hide.perktext = {};
    clock().setTimeScale(0);
    // Longer than the 2 s wait, yet it adds no game time at scale 0.
    step(5);
    EXPECT_TRUE(hide.object().activeSelf()) << "paused";
    clock().setTimeScale(0.5);
    // At half speed this is 1.99 s of game time; the 0.04 s below brings it to 2.01 s, past the 2
    // s limit.
    step(3.98);
    EXPECT_TRUE(hide.object().activeSelf());
    step(0.04);
    EXPECT_FALSE(hide.object().activeSelf()) << "2 s of game time is 4 s under slow time";
    // The caption keeps its text because the helper no longer refers to it.
    EXPECT_EQ(caption->text, "Double Points");
}

using LifetimeHelpersTest = HostFixture;

TEST_F(LifetimeHelpersTest, DisableWithTagOnEnableDestroysTheShownRocketsAtItsFirstFrame) {
    auto tagged = [&](const char* tag, bool active) {
        SceneObject& o = make("Thing", nullptr, active);
        o.setTag(tag);
        // A reference is returned because it can be asked later whether its object still exists; a
        // plain pointer would dangle once the rocket is destroyed.
        return o.ref();
    };
    const ObjectRef flying = tagged("rocket", true);
    const ObjectRef second = tagged("rocket", true);
    // Tagged like the others but hidden, so the search must pass it over.
    const ObjectRef stored = tagged("rocket", false);
    const ObjectRef crate = tagged("Untagged", true);
    auto& clear = makeWith<DisableWithTagOnEnable>("Clearer");
    EXPECT_TRUE(clear.rockets.empty()) << "nothing before its first frame";
    frames(1);
    // The list keeps both entries after the rockets are gone; they just read as empty. The size is
    // asserted because an element is read next.
    ASSERT_EQ(clear.rockets.size(), 2u);
    EXPECT_FALSE(clear.rockets[0]) << "gone at the end of that frame";
    EXPECT_FALSE(flying);
    EXPECT_FALSE(second);
    EXPECT_TRUE(stored);
    EXPECT_TRUE(crate);

    const ObjectRef late = tagged("rocket", true);
    frames(1);
    EXPECT_TRUE(late) << "it looks once";
}

TEST_F(LifetimeHelpersTest, EnableObjectOnEnableSwitchesTheTwoOnceBeforeItsFirstFrame) {
    SceneObject& off = make("Off");
    SceneObject& on = make("On", nullptr, false);
    SceneObject& switcher = make("Switch", nullptr, false);
    auto& once = add<EnableObjectOnEnable>(switcher);
    // Wired while the switch is hidden, so both references are in place when it is first shown.
    once.DisableObject = &off;
    once.EnableObject = &on;
    frames(1);
    EXPECT_TRUE(off.activeSelf()) << "nothing while the switch is hidden";
    switcher.setActive(true);
    frames(1);
    EXPECT_FALSE(off.activeSelf());
    EXPECT_TRUE(on.activeSelf());

    // Both objects are put back to their starting states, so a second switching would show up in
    // the checks.
    off.setActive(true);
    on.setActive(false);
    switcher.setActive(false);
    switcher.setActive(true);
    frames(1);
    EXPECT_TRUE(off.activeSelf()) << "shown again, it does nothing more";
    EXPECT_FALSE(on.activeSelf());

    auto& empty = makeWith<EnableObjectOnEnable>("Unwired");
    frames(1);
    EXPECT_TRUE(empty.object().activeSelf()) << "empty references are skipped";
}

TEST_F(LifetimeHelpersTest, OnDisableDisableAllChildrenHidesItsChildrenAndShowsTheChosenOneAtEachShowing) {
    SceneObject& panel = make("Panel", nullptr, false);
    auto& choose = add<OnDisableDisableAllChildren>(panel);
    SceneObject& first = make("First", &panel);
    SceneObject& chosen = make("Chosen", &panel, false);
    SceneObject& grandchild = make("Grandchild", &first);
    SceneObject& elsewhere = make("Elsewhere");
    choose.Enable = &chosen;
    panel.setActive(true);
    // No frame has run since the panel was shown: the children are switched during setActive
    // itself.
    EXPECT_FALSE(first.activeSelf());
    EXPECT_TRUE(chosen.activeSelf()) << "shown after the children, though it is one of them";
    // activeSelf is the object's own flag, so it stays true although the parent is now hidden.
    EXPECT_TRUE(grandchild.activeSelf()) << "only direct children";

    panel.setActive(false);
    // Turned on again while the panel is hidden, which gives the next showing something to hide.
    first.setActive(true);
    panel.setActive(true);
    EXPECT_FALSE(first.activeSelf()) << "again at each showing";
    EXPECT_TRUE(chosen.activeSelf());

    choose.Enable = &elsewhere;
    // Hidden first, so that only the helper can have turned it on. Chosen is now an ordinary child
    // and must go with the rest.
    elsewhere.setActive(false);
    panel.setActive(false);
    panel.setActive(true);
    EXPECT_FALSE(chosen.activeSelf());
    EXPECT_TRUE(elsewhere.activeSelf()) << "Enable need not be a child";
}

TEST_F(LifetimeHelpersTest, FreezeRotationPinsTheBodyAndSwitchesOnlyTheCapsuleOff) {
    SceneObject& body = make("Body");
    auto& rb = add<RigidBody>(body);
    // Set beforehand to prove that the rotation flags are added to the existing ones and do not
    // replace them.
    rb.constraints = kFreezePositionY;
    auto& capsule = add<CapsuleCollider>(body);
    // A second collider on the same body, to show that only the capsule is switched off.
    auto& box = add<BoxCollider>(body);
    add<FreezeRotation>(body);
    EXPECT_FALSE(rb.isKinematic) << "not before its first frame";
    frames(1);
    EXPECT_TRUE(rb.isKinematic);
    EXPECT_EQ(rb.constraints, kFreezeRotation | kFreezePositionY) << "position constraints are kept";
    EXPECT_FALSE(rb.useGravity);
    EXPECT_FALSE(capsule.enabled());
    EXPECT_TRUE(box.enabled());

    SceneObject& bare = make("Bare");
    auto& lone = add<CapsuleCollider>(bare);
    add<FreezeRotation>(bare);
    frames(1);
    EXPECT_FALSE(lone.enabled()) << "no body: the capsule still goes";
}

TEST_F(LifetimeHelpersTest, SpawnObjectOnCallCopiesTheTemplateAtThePlaceEachCall) {
    LevelLibrary library(".");
    std::string error;
    // The Enemy tag lets the copies be counted. The parsed template is not itself in the scene, so
    // the count starts at 0.
    const TemplateRef bat =
        library.parseTemplate(R"({"object": {"name": "Bat", "tag": "Enemy"}})", "Bat.json", &error);
    ASSERT_TRUE(bat) << error;
    SceneObject& perch = make("Perch");
    perch.transform().setPosition({3, 4, 5});
    // A quarter turn about the vertical axis takes forward from (0, 0, 1) to (1, 0, 0), the
    // direction each copy is checked against.
    perch.transform().setEulerAngles({0, 90, 0});
    auto& spawner = makeWith<SpawnObjectOnCall>("Belfry");
    spawner.WhereToSpawn = &perch;
    spawner.WhatToSpawn = bat;
    EXPECT_EQ(host().findAllWithTag("Enemy").size(), 0u) << "nothing until it is called";
    // Called by name through the host, as a message would be; the unwired cases below call Spawn()
    // directly.
    host().call(spawner, Name("Spawn"));
    host().call(spawner, Name("Spawn"));
    const auto bats = host().findAllWithTag("Enemy");
    ASSERT_EQ(bats.size(), 2u);
    for (SceneObject* b : bats) {
        EXPECT_NEAR(glm::distance(b->transform().position(), glm::vec3(3, 4, 5)), 0, 1e-5f);
        // For unit vectors a dot product of 1 means the same direction.
        EXPECT_NEAR(glm::dot(b->transform().forward(), glm::vec3(1, 0, 0)), 1, 1e-5f);
    }
    EXPECT_TRUE(errors().empty());

    for (const char* missing : {"WhatToSpawn", "WhereToSpawn"}) {
        SCOPED_TRACE(missing);
        // Clears the previous pass's error, so exactly one is expected each time.
        clearLog();
        auto& unwired = makeWith<SpawnObjectOnCall>("Unwired");
        if (std::string(missing) == "WhatToSpawn")
            unwired.WhereToSpawn = &perch;
        else
            unwired.WhatToSpawn = bat;
        unwired.Spawn();
        // Still the two bats from before: with either field empty nothing is spawned, and the
        // error names the object and the empty field.
        EXPECT_EQ(host().findAllWithTag("Enemy").size(), 2u);
        ASSERT_EQ(errors().size(), 1u);
        EXPECT_NE(errors()[0].find(std::string("\"Unwired\" has no ") + missing), std::string::npos)
            << errors()[0];
    }
}

TEST_F(LifetimeHelpersTest, SmoothFollowTurnsToItsTargetEveryFrame) {
    SceneObject& head = make("Head");
    auto& follow = add<SmoothFollow>(head);
    frames(1);
    // Without a target the head keeps its starting direction.
    EXPECT_NEAR(glm::dot(head.transform().forward(), glm::vec3(0, 0, 1)), 1, 1e-5f) << "no target";
    SceneObject& player = make("Player");
    player.transform().setPosition({5, 0, 0});
    follow.target = &player;
    frames(1);
    EXPECT_NEAR(glm::dot(head.transform().forward(), glm::vec3(1, 0, 0)), 1, 1e-5f);
    // From facing +x, the target now lies along -z. The whole quarter turn must be done in one
    // frame, with nothing eased over later ones.
    player.transform().setPosition({0, 0, -5});
    frames(1);
    EXPECT_NEAR(glm::dot(head.transform().forward(), glm::vec3(0, 0, -1)), 1, 1e-5f);
}

}  // namespace
}  // namespace gm::test
