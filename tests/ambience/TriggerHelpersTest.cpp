// The helpers that react to what touches them or passes through their volume: the one-use zombie
// trap, the animation and music triggers and the one-shot scare.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "ambience/AnimationOnCollide.h"
#include "ambience/EnableMusicOnCollide.h"
#include "ambience/OnContactDisable.h"
#include "ambience/Screame.h"
#include "enemies/AttackFixture.h"
#include "host/physics/BoxCollider.h"
#include "host/physics/Collision.h"
#include "host/physics/SphereCollider.h"
#include "host/ui/Image.h"

namespace gm::test {
namespace {

// Hands contacts straight to four trigger components through the host's deliver calls, so no body
// has to move or collide and each test chooses exactly which collider arrives and when. A test
// builds its objects, runs a frame before delivering so the components have started, then checks
// flags, tags, health, the sound log or the info log. Some effects, such as the trap's removal and
// the end of a scare, are checked only after further frames. The scare tests derive their fixture
// from this one and use its scream counter and crate.
class TriggerHelpersTest : public AttackFixture {
protected:
    // Counts over the audio's whole log of played sounds, so a test that triggers several scares
    // must compare with an earlier count.
    int screams() const {
        const auto& played = Audio::current()->played();
        return static_cast<int>(std::count_if(played.begin(), played.end(),
                                              [](const Audio::Played& p) { return p.clip == "scream"; }));
    }
    // Something that is neither the player nor a zombie.
    Collider& crate() {
        SceneObject& o = make("Crate");
        return add<BoxCollider>(o);
    }
};

TEST_F(TriggerHelpersTest, OnContactDisableTakesFiftyOffTheFirstZombieItTouchesAndGoes) {
    const struct {
        const char* what;
        float health;
        bool onLimb;    // the struck collider is on a child of the zombie, tagged like it
        bool receiver;  // the zombie has its damage receiver
        // The trap takes 50, so 60 leaves 10, and 50 leaves exactly 0, which counts as a kill.
        float left;     // its health after
        bool trapGone;
    } cases[] = {
        {"health 60", 60, false, true, 10, true},
        {"health 50 dies", 50, false, true, 0, true},
        {"struck on a limb", 60, true, true, 10, true},
        {"a \"Ghoul\" without a receiver", 60, false, false, 60, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SceneObject& z = zombie(kNoKind);
        damage->_health = c.health;
        SceneObject* struck = &z;
        // The limb has its own collider and tag but no damage receiver, so the 50 can only reach
        // the zombie's health through the parent.
        if (c.onLimb) {
            struck = &make("Arm", &z);
            struck->setTag("Ghoul");
        }
        Collision hit;
        hit.collider = &add<CapsuleCollider>(*struck);
        // From here on damage points at a destroyed component, so the health check below runs only
        // for rows that kept the receiver.
        if (!c.receiver) host().destroyImmediate(damage);
        // Held as an ObjectRef, not a plain pointer, because it reads as empty once the trap is
        // destroyed; that is how the row sees whether it has gone.
        const ObjectRef trap = &make("Trap");
        add<OnContactDisable>(*trap);
        frames(1);
        host().deliverCollisionEnter(*trap, hit);
        if (c.receiver) {
            EXPECT_EQ(damage->Health(), c.left);
            EXPECT_EQ(z.tag(), c.left == 0 ? "Dead Ghoul" : "Ghoul") << "a kill runs the death handling";
        }
        // The trap's removal is looked for only after a further frame has run.
        frames(1);
        EXPECT_EQ(!trap, c.trapGone);
        // A trap that did not go off is removed with its zombie, so the next row starts with
        // neither.
        if (trap) host().destroyImmediate(trap.get());
        host().destroyImmediate(&z);
    }
}

TEST_F(TriggerHelpersTest, OnContactDisableIgnoresEverythingButLiveZombies) {
    SceneObject& z = zombie(kNoKind);
    damage->_health = 60;
    Collision byZombie;
    byZombie.collider = &add<CapsuleCollider>(z);
    Collision byCrate;
    byCrate.collider = &crate();
    const ObjectRef trap = &make("Trap");
    add<OnContactDisable>(*trap);
    frames(1);
    host().deliverCollisionEnter(*trap, byCrate);
    // Same zombie, receiver and collider as would lose 50 while tagged "Ghoul"; only the tag
    // changes, so the tag alone must spare it.
    z.setTag("Dead Ghoul");
    host().deliverCollisionEnter(*trap, byZombie);
    frames(1);
    EXPECT_TRUE(trap);
    EXPECT_EQ(damage->Health(), 60);
}

TEST_F(TriggerHelpersTest, AnimationOnCollideHoldsAttackWhileThePlayerIsInside) {
    SceneObject& gate = make("Gate");
    auto& gateAnimator = add<Animator>(gate);
    auto& trigger = add<AnimationOnCollide>(gate);
    // Set beforehand so that the reset in the first frame shows; a flag that began false would
    // prove nothing.
    gateAnimator.setBool("attack", true);
    frames(1);
    EXPECT_EQ(trigger.animator.get(), &gateAnimator) << "its own animator, taken before the first frame";
    EXPECT_FALSE(gateAnimator.getBool("attack")) << "and reset there";

    Collider& other = crate();
    host().deliverTriggerEnter(gate, other);
    host().deliverTriggerStay(gate, other);
    EXPECT_FALSE(gateAnimator.getBool("attack")) << "only the player";
    EXPECT_EQ(infosSaying("attack01"), 0);

    // The exit stands between enter and stay on purpose: it clears the flag, so the true after
    // stay must come from stay itself and not be left over from enter.
    const struct {
        const char* event;
        void (Host::*deliver)(SceneObject&, Collider&);
        bool attack;
    } steps[] = {
        {"enter", &Host::deliverTriggerEnter, true},
        {"exit", &Host::deliverTriggerExit, false},
        {"stay", &Host::deliverTriggerStay, true},
    };
    int lines = 0;
    for (const auto& s : steps) {
        SCOPED_TRACE(s.event);
        (host().*s.deliver)(gate, *playerCollider);
        EXPECT_EQ(gateAnimator.getBool("attack"), s.attack);
        // Each of the three player events, the exit included, writes one line, so the running
        // count goes 1, 2, 3.
        EXPECT_EQ(infosSaying("attack01"), ++lines);
    }
    // The flag is still true from the stay step, so a crate's exit that cleared it would show
    // here.
    host().deliverTriggerExit(gate, other);
    EXPECT_TRUE(gateAnimator.getBool("attack")) << "something else leaving changes nothing";
}

TEST_F(TriggerHelpersTest, EnableMusicOnCollideSwitchesItsSixAtEveryEventOfAnyCollider) {
    SceneObject& zone = make("Zone");
    auto& music = add<EnableMusicOnCollide>(zone);
    SceneObject* on[3];
    SceneObject* off[3];
    // Each object starts in the opposite state to the one the zone should give it.
    for (int i = 0; i < 3; ++i) {
        on[i] = &make("On" + std::to_string(i), nullptr, false);
        off[i] = &make("Off" + std::to_string(i));
    }
    music.EnableMusic = on[0];
    music.EnableMusic1 = on[1];
    music.EnableMusic2 = on[2];
    music.DisableMusic1 = off[0];
    music.DisableMusic2 = off[1];
    music.DisableMusic3 = off[2];
    frames(1);
    Collider& other = crate();
    const struct {
        const char* event;
        void (Host::*deliver)(SceneObject&, Collider&);
    } events[] = {{"enter", &Host::deliverTriggerEnter},
                  {"stay", &Host::deliverTriggerStay},
                  {"exit", &Host::deliverTriggerExit}};
    int lines = 0;
    for (const auto& e : events) {
        SCOPED_TRACE(e.event);
        // Put back before each event, so each has to do the switching itself. Exit switches the
        // same way as enter; it does not undo it.
        for (int i = 0; i < 3; ++i) on[i]->setActive(false), off[i]->setActive(true);
        (host().*e.deliver)(zone, other);
        for (int i = 0; i < 3; ++i) {
            EXPECT_TRUE(on[i]->activeSelf()) << i;
            EXPECT_FALSE(off[i]->activeSelf()) << i;
        }
        EXPECT_EQ(countLogged(LogLevel::Info, "change music"), static_cast<std::uint64_t>(++lines));
    }

    // One reference of each kind is emptied, so both the showing and the hiding have to cope with
    // a gap.
    music.EnableMusic1 = {};
    music.DisableMusic3 = {};
    host().deliverTriggerEnter(zone, *playerCollider);
    EXPECT_TRUE(errors().empty()) << "empty references are skipped";
}

// Sets up a scare whose component sits on the very object that carries its trigger volume, so
// hiding that object at the end also takes the component out of play. The picture starts hidden
// and the sound does not play on awake, so whatever is seen or heard later comes from an entry.
class ScreameTest : public TriggerHelpersTest {
protected:
    ScreameTest() {
        SceneObject& face = make("ScreamImage", nullptr, false);
        image = &add<Image>(face);
        trigger = &make("ScreamTrigger");
        auto& volume = add<BoxCollider>(*trigger);
        volume.isTrigger = true;
        SceneObject& voiceObject = make("Scream");
        auto& scream = add<AudioSource>(voiceObject);
        scream.playOnAwake = false;
        scream.clip = {"sound", "scream"};
        scare = &add<Screame>(*trigger);
        scare->screamS = &scream;
        scare->screamImage = image;
        scare->ScreamTrigger = &volume;
        scare->Timer = 1;
    }
    Image* image = nullptr;
    SceneObject* trigger = nullptr;
    Screame* scare = nullptr;
};

TEST_F(ScreameTest, TheFirstEntryScreamsAndShowsTheImageForTimerSecondsThenTheScareIsSpent) {
    frames(1);
    EXPECT_EQ(screams(), 0);
    // A crate sets the scare off as well: the entry is not limited to the player.
    host().deliverTriggerEnter(*trigger, crate());
    EXPECT_TRUE(image->object().activeSelf());
    EXPECT_EQ(screams(), 1);
    EXPECT_TRUE(scare->active);
    EXPECT_FLOAT_EQ(scare->TimerDown, 1);
    host().deliverTriggerEnter(*trigger, *playerCollider);
    EXPECT_EQ(screams(), 1) << "entered twice: one scream";

    // TimerDown counts down by each frame's time as a float: allow a frame either way.
    step(0.96);
    EXPECT_TRUE(image->object().activeSelf());
    EXPECT_TRUE(trigger->activeSelf());
    // 0.96 + 0.06 = 1.02 s since the entry, just past the Timer of 1.
    step(0.06);
    EXPECT_FALSE(image->object().activeSelf());
    EXPECT_FALSE(trigger->activeSelf()) << "its own trigger goes with the image";
    EXPECT_EQ(scare->TimerDown, 0);
}

// The comfort settings: no jump scares shows and plays nothing, reduce flashing keeps the picture
// off the screen but screams; either way the scare is spent, its trigger gone after Timer.
TEST_F(ScreameTest, ComfortSettingsCalmTheScare) {
    struct Case {
        const char* key;
        bool image;
        int screams;
    };
    for (const Case c : {Case{"NoJumpScares", false, 0}, Case{"ReduceFlashing", false, 1}}) {
        SCOPED_TRACE(c.key);
        // Clears the key set by the previous row, so each setting is tested alone.
        host().settings().deleteAll();
        host().settings().setInt(c.key, 1);
        // Arms the scare again: the row before left it active, with its trigger hidden.
        scare->active = false;
        trigger->setActive(true);
        const int before = screams();
        frames(1);
        host().deliverTriggerEnter(*trigger, *playerCollider);
        EXPECT_EQ(image->object().activeSelf(), c.image);
        EXPECT_EQ(screams() - before, c.screams);
        EXPECT_TRUE(scare->active);
        step(1.04);
        EXPECT_FALSE(trigger->activeSelf());
    }
}

TEST_F(ScreameTest, TheImageStaysWhileTheGameIsPaused) {
    frames(1);
    host().deliverTriggerEnter(*trigger, *playerCollider);
    clock().setTimeScale(0);
    // Five seconds is far beyond the Timer of 1, but at time scale 0 none of it counts, so nearly
    // the full second is still due after resuming.
    step(5);
    EXPECT_TRUE(image->object().activeSelf());
    clock().setTimeScale(1);
    step(1.04);
    EXPECT_FALSE(image->object().activeSelf());
}

TEST_F(ScreameTest, ANoughtOrNegativeTimerEndsTheScareAtTheNextFrame) {
    for (float timer : {0.0f, -3.0f}) {
        SCOPED_TRACE(timer);
        scare->Timer = timer;
        scare->active = false;
        trigger->setActive(true);
        frames(1);
        host().deliverTriggerEnter(*trigger, *playerCollider);
        // Even with no time to run, the entry itself shows the picture; only the following frame
        // takes it away.
        EXPECT_TRUE(image->object().activeSelf());
        frames(1);
        EXPECT_FALSE(image->object().activeSelf()) << "not left on screen for good";
        EXPECT_FALSE(trigger->activeSelf());
    }
}

}  // namespace
}  // namespace gm::test
