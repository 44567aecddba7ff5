// The legacy clip player: clips by name with their lengths, play, cross-fade, is playing, and clip
// events that call methods by name at their time.

#include <gmock/gmock.h>

#include <cstdio>
#include <string>
#include <vector>

#include "fixtures/HostFixture.h"
#include "host/anim/Animation.h"
#include "host/anim/AnimationClip.h"
#include "host/level/LevelLibrary.h"

namespace gm::test {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Writes "name@seconds" for each call, the game time of the frame it ran in.
class EventProbe : public Component {
    GM_COMPONENT(EventProbe)
public:
    std::vector<std::string> calls;
    // Records the clock of the frame that made the call, not the time set on the event, so an
    // event at 0 is written with the time of the first frame after play.
    void mark(const std::string& name) {
        char at[32];
        std::snprintf(at, sizeof at, "@%.2f", host().clock().time());
        calls.push_back(name + at);
    }
};
// Events find the method by this registered name, so it must match the one that the fixture's
// mark() and the level data give.
GM_REGISTER(EventProbe, "Test.AnimationEventProbe", Component) {
    t.method<&EventProbe::mark>("Mark");
}

class AnimationTest : public HostFixture {
protected:
    AnimationTest() : gun_(make("FlareGun")), barrel_(make("Barrel", &gun_)) {
        player_ = &add<Animation>(gun_);
        probe_ = &add<EventProbe>(gun_);
    }
    // A clip that holds the barrel `offset` from rest.
    AnimationClip& clip(std::string name, float length, bool loop, glm::vec3 offset = {0, 0, 0}) {
        // Clips are components on the same object as the player and are looked up by name. The
        // lists run in parallel, one entry per key; a single key at 0 holds its pose for the whole
        // length.
        auto& c = add<AnimationClip>(gun_);
        c.name = std::move(name);
        c.length = length;
        c.loop = loop;
        c.targets = {"Barrel"};
        c.times = {0};
        c.positions = {offset};
        c.rotations = {{0, 0, 0}};
        return c;
    }
    // Builds an event that calls Mark on the gun's probe with `text`. The target names the object,
    // the type picks the component on it, and the time is in seconds from the start of the clip.
    EventBinding mark(std::string text, double seconds) {
        EventBinding b;
        b.target = ObjectRef(&gun_);
        b.type = &EventProbe::staticType();
        b.method = Name("Mark");
        b.argument = {Value(std::move(text))};
        b.time = seconds;
        return b;
    }
    glm::vec3 barrel() const { return barrel_.transform().localPosition(); }

    // Must stay declared before barrel_: members are initialised in this order, and the barrel is
    // made as a child of the gun.
    SceneObject& gun_;
    SceneObject& barrel_;
    Animation* player_;
    EventProbe* probe_;
};

TEST_F(AnimationTest, IsPlayingEndsAfterTheClipLengthUnlessItLoops) {
    struct Case {
        bool loop;
        double scale;
        double playingAt, stoppedAt;  // unscaled seconds; < 0: never stops
    };
    // Clip time follows the time scale: at scale 0.5 the 0.3 s clip lasts 0.6 s unscaled, so it
    // still plays at 0.58. At scale 0 it never gets to its end.
    for (Case c : {Case{false, 1, 0.28, 0.3}, Case{false, 0.5, 0.58, 0.6}, Case{true, 1, 5, -1},
                   Case{false, 0, 10, -1}}) {
        SCOPED_TRACE(testing::Message() << "loop " << c.loop << " scale " << c.scale);
        clock().setTimeScale(c.scale);
        // Clips from earlier rounds stay on the gun, so several may be called Shoot. They share
        // length and looping, so it does not matter which one play finds.
        clip(c.loop ? "Idle" : "Shoot", 0.3f, c.loop);
        const std::string name = c.loop ? "Idle" : "Shoot";
        ASSERT_TRUE(player_->play(name));
        step(c.playingAt);
        EXPECT_TRUE(player_->isPlaying(name));
        EXPECT_TRUE(player_->isPlaying());
        EXPECT_FALSE(player_->isPlaying("Reload"));
        if (c.stoppedAt > 0) {
            step(c.stoppedAt - c.playingAt);
            EXPECT_FALSE(player_->isPlaying(name));
            EXPECT_FALSE(player_->isPlaying());
        }
        player_->stop();
        EXPECT_FALSE(player_->isPlaying());
    }
}

TEST_F(AnimationTest, CrossFadeBlendsIntoTheNextClipAndStopsTheOld) {
    clip("Aim", 1, true, {1, 0, 0});
    clip("Reload", 1, true, {0, 0, 1});
    ASSERT_TRUE(player_->play("Aim"));
    step(0.1);
    ASSERT_TRUE(player_->crossFade("Reload", 0.2f));
    // Half of the 0.2 s fade: both clips count as playing with weight 0.5 each, so the barrel
    // stands midway between (1, 0, 0) and (0, 0, 1). After the other half the old clip has stopped
    // and only the new pose is left.
    step(0.1);
    EXPECT_TRUE(player_->isPlaying("Aim"));
    EXPECT_TRUE(player_->isPlaying("Reload"));
    EXPECT_NEAR(player_->weight("Reload"), 0.5f, 1e-5);
    EXPECT_NEAR(barrel().x, 0.5f, 1e-4);
    EXPECT_NEAR(barrel().z, 0.5f, 1e-4);
    step(0.1);
    EXPECT_FALSE(player_->isPlaying("Aim"));
    EXPECT_NEAR(barrel().x, 0, 1e-4);
    EXPECT_NEAR(barrel().z, 1, 1e-4);

    // Cross-fading to the clip already playing carries on without a restart.
    EXPECT_TRUE(host().call(*player_, Name("CrossFade"), Value("Reload")));
    step(0.02);
    // A restarted fade would have dropped the weight below 1 in this one frame.
    EXPECT_THAT(player_->weight("Reload"), 1.0f);
    EXPECT_TRUE(errors().empty());
}

TEST_F(AnimationTest, EventsCallMethodsAtTheirTime) {
    auto& shoot = clip("Shoot", 0.2f, false);
    shoot.events = {mark("start", 0), mark("flash", 0.1), mark("end", 0.2)};
    auto& idle = clip("Idle", 0.5f, true);
    idle.events = {mark("step", 0)};

    EXPECT_TRUE(host().call(*player_, Name("Play"), Value("Shoot")));
    step(0.08);
    EXPECT_THAT(probe_->calls, ElementsAre("start@0.02"));
    step(0.02);
    EXPECT_THAT(probe_->calls, ElementsAre("start@0.02", "flash@0.10"));
    step(0.3);
    // The event at 0.2 sits exactly on the clip's end and still fires, once, although the clip
    // stops there.
    EXPECT_THAT(probe_->calls, ElementsAre("start@0.02", "flash@0.10", "end@0.20"));

    // A loop fires its events once per pass; at time scale 0 nothing passes.
    probe_->calls.clear();
    // The clock stands at 0.40 here. The first frame, at 0.42, fires the event at 0; the 0.5 s
    // passes then begin again at 0.90 and 1.40, the last of them in the final frame of this step.
    player_->play("Idle");
    step(1.0);
    EXPECT_THAT(probe_->calls, ElementsAre("step@0.42", "step@0.90", "step@1.40"));
    clock().setTimeScale(0);
    step(1.0);
    EXPECT_EQ(probe_->calls.size(), 3u);
}

TEST_F(AnimationTest, AnUnknownClipWritesOneErrorAndChangesNothing) {
    clip("Shoot", 0.3f, false, {0, 0, -0.1f});
    player_->play("Shoot");
    step(0.1);
    EXPECT_FALSE(player_->play("Reload"));
    EXPECT_FALSE(player_->crossFade("Reload", 0.2f));
    // One error from each of the two calls. Neither disturbs the clip under way, which is 0.1 s
    // into its 0.3 s and still holds the barrel at -0.1.
    ASSERT_EQ(errors().size(), 2u);
    EXPECT_THAT(errors()[0], HasSubstr("'FlareGun'"));
    EXPECT_THAT(errors()[0], HasSubstr("no clip named 'Reload'"));
    EXPECT_TRUE(player_->isPlaying("Shoot"));
    EXPECT_NEAR(barrel().z, -0.1f, 1e-5);
}

TEST_F(AnimationTest, IsSetUpFromLevelDataAndPlaysItsClipAutomatically) {
    LevelLibrary library("unused-assets-dir");
    std::string error;
    // The event's target refers to the object's id, "gun", not to its name, "Flare". The player's
    // `clip` field names a clip component that comes later in the same list.
    auto scene = library.parseScene(R"({ "objects": [ { "id": "gun", "name": "Flare", "components": [
        { "type": "Animation", "fields": { "clip": "noAmmo" } },
        { "type": "Test.AnimationEventProbe" },
        { "type": "AnimationClip", "fields": { "name": "noAmmo", "length": 0.25,
            "targets": ["Trigger", "Trigger"], "times": [0, 0.25],
            "positions": [[0,0,0], [0,0,-0.02]], "rotations": [[0,0,0], [0,0,0]],
            "events": [ { "target": { "ref": "gun" }, "component": "Test.AnimationEventProbe", "method": "Mark",
                          "argument": "click", "time": 0.1 } ] } } ],
        "children": [ { "name": "Trigger" } ] } ] })",
                                    "Flare.json", &error);
    ASSERT_NE(scene, nullptr) << error;
    SceneObject* gun = scene->instantiateAll(host()).at(0);
    auto* player = gun->getComponent<Animation>();
    // Nothing here calls play: the clip named in the data starts by itself, early enough for the
    // click at 0.1 to come in the frame at 0.10.
    step(0.12);
    EXPECT_TRUE(player->isPlaying("noAmmo"));
    EXPECT_THAT(gun->getComponent<EventProbe>()->calls, ElementsAre("click@0.10"));
    step(0.2);
    EXPECT_FALSE(player->isPlaying());
    // The end at 0.25 falls between the frames at 0.24 and 0.26, so the last key must still be
    // applied when the end is passed. The pose then stays after the clip has stopped.
    EXPECT_NEAR(gun->findChild("Trigger")->transform().localPosition().z, -0.02f, 1e-5);
    EXPECT_TRUE(errors().empty());
}

}  // namespace
}  // namespace gm::test
