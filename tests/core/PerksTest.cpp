// Power-ups: the reach of the pick-up, each kind's effect, captions and indicator, how long each lasts
// in game time, what overlapping effects do to each other, the blast on real zombies, and pick-ups
// while the game is paused or over.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <glm/gtc/quaternion.hpp>
#include <string>
#include <vector>

#include "core/GetReferences.h"
#include "core/Perks.h"
#include "core/Score.h"
#include "fixtures/HostFixture.h"
#include "host/physics/CapsuleCollider.h"
#include "host/render/MeshRenderer.h"
#include "host/ui/Text.h"
#include "menus/MyPauseMenu.h"
#include "player/Health.h"
#include "weapons/BasicDamage.h"

namespace gm::test {
namespace {

using HighScore::Score;

enum class Kind { SlowTime, InstantKill, Boom, DoublePoints, Money, HealthPack };

// Each kind's flag and visual on the component, in the order of Kind.
struct KindFields {
    const char* name;
    bool Perks::*flag;
    ObjectRef Perks::*visual;
};
constexpr KindFields kKinds[] = {
    {"slow time", &Perks::imaslowtime, &Perks::slowtimeobject},
    {"instant kill", &Perks::imaninstantkill, &Perks::instantkillobject},
    {"boom", &Perks::imaboom, &Perks::boomobject},
    {"double points", &Perks::iamdoublepoints, &Perks::doublepointsobject},
    {"money", &Perks::iammoneydrop, &Perks::moneydropobject},
    {"health pack", &Perks::iamhealthpack, &Perks::healthpackobject},
};
const KindFields& fieldsOf(Kind kind) {
    return kKinds[static_cast<int>(kind)];
}
const char* nameOf(Kind kind) {
    return fieldsOf(kind).name;
}

class PerksTest : public HostFixture {
protected:
    PerksTest() {
        keeper = &makeWith<Score>("ScoreKeeper");
        menu = &makeWith<MyPauseMenu>("Canvas");
        small = &makeWith<Text>("Perks");
        big = &makeWith<Text>("BigPerks");
        SceneObject& playerObject = make("Player");
        health = &add<Health>(playerObject);
        health->TheCanvas = &menu->object();
        GetReferences::Score = &keeper->object();
        GetReferences::TheCanvas = &menu->object();
        GetReferences::Perks = &small->object();
        GetReferences::BigPerks = &big->object();
        GetReferences::Player = &playerObject;
        GetReferences::SlowTime = &make("SlowTime", nullptr, false);
        GetReferences::InstantKill = &make("InstantKill", nullptr, false);
        GetReferences::Boom = &make("Boom", nullptr, false);
        GetReferences::DoublePoints = &make("DoublePoints", nullptr, false);
        frames(1);  // the keeper, the menu and the player start
    }
    ~PerksTest() override {
        for (ObjectRef* slot :
             {&GetReferences::Score, &GetReferences::TheCanvas, &GetReferences::Perks,
              &GetReferences::BigPerks, &GetReferences::Player, &GetReferences::SlowTime,
              &GetReferences::InstantKill, &GetReferences::Boom, &GetReferences::DoublePoints})
            *slot = {};
    }

    // An active power-up `metres` from the player along x, made as the level makes one: a disc with
    // a capsule collider and a renderer, and the kind's visual as a child.
    Perks& drop(Kind kind, float metres, const std::string& name = "PowerUp") {
        SceneObject& o = make(name);
        o.transform().setPosition(player().transform().position() + glm::vec3(metres, 0, 0));
        add<CapsuleCollider>(o).isTrigger = true;
        add<MeshRenderer>(o);
        SceneObject& visual = make("Visual", &o);
        auto& p = add<Perks>(o);
        p.*fieldsOf(kind).flag = true;
        p.*fieldsOf(kind).visual = &visual;
        return p;
    }
    // Brings the player next to it; the pick-up happens in the next frame.
    void walkTo(const Perks& p) { player().transform().setPosition(p.transform().position()); }

    static SceneObject& player() { return *GetReferences::Player.get(); }
    static bool on(const ObjectRef& indicator) { return GetReferences::isOn(indicator); }
    static bool waiting(const Perks& p) {
        for (const KindFields& k : kKinds)
            if (p.*k.flag) return true;
        return false;
    }
    static SceneObject* visualOf(const Perks& p) { return p.object().findChild("Visual"); }
    double timeScale() { return clock().timeScale(); }

    // Back to a quiet game between cases: no power-up, indicator or caption left, normal speed.
    void reset() {
        for (const ObjectRef& o : made)
            if (SceneObject* left = o.get()) host().destroyImmediate(left);
        made.clear();
        for (ObjectRef* slot : {&GetReferences::SlowTime, &GetReferences::InstantKill, &GetReferences::Boom,
                                &GetReferences::DoublePoints})
            (*slot)->setActive(false);
        small->setText("");
        big->setText("");
        menu->slowtimeactive = menu->isPaused = menu->gameover = false;
        clock().setTimeScale(1);
        player().transform().setPosition({0, 0, 0});
        clearLog();
    }
    Perks& track(Perks& p) {
        made.push_back(&p.object());
        return p;
    }

    // Health that heals: armour blocks heals, and lets them through from the second adjustment
    // after it is gone (the per-frame refresh counts).
    void withoutArmour(std::int32_t startingHealth) {
        health->armor = 0;
        health->curHealth = startingHealth;
        frames(2);
    }

    Score* keeper;
    MyPauseMenu* menu;
    Text* small;
    Text* big;
    Health* health;
    std::vector<ObjectRef> made;  // the power-ups of the current case
};

// ---- reach and effect ------------------------------------------------------------------------------

struct KindCase {
    Kind kind;
    const char* small;  // after the pick-up; "-" for unchanged
    const char* big;
    ObjectRef* indicator;  // nullptr: none
    double speed;
    std::int32_t coins;   // added
    std::int32_t health;  // added
};

TEST_F(PerksTest, EachKindActsOnlyForAPlayerStrictlyWithinThreeMetres) {
    const KindCase kinds[] = {
        {Kind::SlowTime, "Slow Time", "Slow Time", &GetReferences::SlowTime, 0.5, 0, 0},
        {Kind::InstantKill, "Instant Kill", "Instant Kill", &GetReferences::InstantKill, 1, 0, 0},
        {Kind::Boom, "Boom", "     Boom", &GetReferences::Boom, 1, 0, 0},
        {Kind::DoublePoints, "Double Points", "Double Points", &GetReferences::DoublePoints, 1, 0, 0},
        {Kind::Money, "-", "+100 Coins", nullptr, 1, 100, 0},
        {Kind::HealthPack, "-", "+20 Health", nullptr, 1, 0, 20},
    };
    const struct {
        float metres;
        bool collected;
    } distances[] = {{0, true}, {2.99f, true}, {3.0f, false}, {3.01f, false}, {-2.99f, true}};
    withoutArmour(10);
    for (const KindCase& k : kinds) {
        for (const auto& d : distances) {
            SCOPED_TRACE(testing::Message() << nameOf(k.kind) << " at " << d.metres << " m");
            reset();
            health->curHealth = 10;
            small->setText("earlier");
            Perks& p = track(drop(k.kind, d.metres));
            const std::int32_t coins = keeper->coins;
            const std::int32_t healthBefore = health->curHealth;
            frames(3);
            EXPECT_EQ(waiting(p), !d.collected) << "the kind flags are cleared at the pick-up";
            EXPECT_EQ(keeper->coins - coins, d.collected ? k.coins : 0);
            EXPECT_EQ(health->curHealth - healthBefore, d.collected ? k.health : 0);
            if (!d.collected) {
                EXPECT_EQ(small->text, "earlier");
                EXPECT_EQ(big->text, "");
                EXPECT_EQ(timeScale(), 1);
                EXPECT_FALSE(k.indicator && on(*k.indicator));
                EXPECT_TRUE(visualOf(p)->activeSelf());
                continue;
            }
            EXPECT_EQ(small->text, *k.small == '-' ? "earlier" : k.small);
            EXPECT_EQ(big->text, k.big);
            EXPECT_EQ(timeScale(), k.speed);
            EXPECT_EQ(menu->slowtimeactive, k.kind == Kind::SlowTime);
            EXPECT_TRUE(!k.indicator || on(*k.indicator));
            EXPECT_FALSE(visualOf(p)->activeSelf()) << "its visual is hidden";
            EXPECT_FALSE(p.object().getComponent<CapsuleCollider>()->enabled());
            EXPECT_EQ(p.object().getComponent<MeshRenderer>()->enabled(), !k.indicator)
                << "the disc of a money drop or health pack stays";
            // Standing on it longer changes nothing more.
            step(0.5);
            EXPECT_EQ(keeper->coins - coins, k.coins);
            EXPECT_EQ(health->curHealth - healthBefore, k.health);
            EXPECT_TRUE(errors().empty()) << errors().front();
        }
    }
}

TEST_F(PerksTest, AHealthPackAlwaysAsksForTwentyAndArmourDecidesWhatArrives) {
    const struct {
        const char* what;
        std::int32_t armour, before, after;
    } cases[] = {{"no armour", 0, 10, 30}, {"near the top", 0, 45, 50}, {"armour blocks heals", 10, 10, 10}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        reset();
        withoutArmour(c.before);
        health->armor = c.armour;
        walkTo(track(drop(Kind::HealthPack, 5)));
        frames(2);
        EXPECT_EQ(health->curHealth, c.after);
        EXPECT_EQ(big->text, "+20 Health");
        health->armor = 0;
    }
}

TEST_F(PerksTest, AWaitingPowerUpTurnsWithGameTimeAndStandsStillWhileTimeDoes) {
    Perks& p = drop(Kind::Money, 10);
    frames(1);
    SceneObject& visual = *visualOf(p);
    const glm::quat start = visual.transform().rotation();
    step(0.5);
    const glm::quat turned = visual.transform().rotation();
    EXPECT_NEAR(glm::degrees(glm::angle(turned * glm::inverse(start))), 45, 0.5);
    menu->isPaused = true;
    clock().setTimeScale(0);
    step(1);
    EXPECT_EQ(visual.transform().rotation(), turned);
}

// ---- timing ---------------------------------------------------------------------------------------

// Moments in seconds of real time after the pick-up frame, at the speed the effect itself sets.
struct TimingCase {
    Kind kind;
    ObjectRef* indicator;
    double onLine;       // its "on" log line is written
    double bigCaption;   // the big caption clears
    double indicatorOn;  // the indicator goes off
    double end;          // the small caption clears, the object goes and the "off" line is written
    const char* onText;
    const char* offText;
};

TEST_F(PerksTest, EachTimedEffectLastsItsGameTimeAndThenTakesItsObject) {
    const TimingCase cases[] = {
        // Slow time runs its own 10 game seconds at half speed: 20 s of real time.
        {Kind::SlowTime, &GetReferences::SlowTime, 2, 2, 20, 20, "slow time on", "slowtime off"},
        {Kind::InstantKill, &GetReferences::InstantKill, 1, 1, 10, 10, "instant kill on", "instant kill off"},
        {Kind::Boom, &GetReferences::Boom, 0, 1.05, 0.05, 1.05, "boom on", "boom off"},
        {Kind::DoublePoints, &GetReferences::DoublePoints, 1, 1, 11, 11, "double on", "double off"},
    };
    constexpr double kMargin = 0.02;  // a frame either side of each moment
    for (const TimingCase& c : cases) {
        SCOPED_TRACE(nameOf(c.kind));
        reset();
        Perks& p = track(drop(c.kind, 10));
        frames(1);
        walkTo(p);
        frames(1);  // the pick-up: the moments count from here
        const ObjectRef object = &p.object();
        double now = 0;
        auto checkAt = [&](double t) {
            SCOPED_TRACE(testing::Message() << "at " << t << " s");
            step(t - now);
            now = t;
            EXPECT_EQ(countLogged(LogLevel::Info, c.onText), t > c.onLine ? 1u : 0u);
            EXPECT_EQ(big->text.empty(), t > c.bigCaption);
            EXPECT_EQ(on(*c.indicator), t < c.indicatorOn);
            EXPECT_EQ(small->text.empty(), t > c.end);
            EXPECT_EQ(static_cast<bool>(object), t < c.end);
            EXPECT_EQ(countLogged(LogLevel::Info, c.offText), t > c.end ? 1u : 0u);
            EXPECT_EQ(timeScale(), c.kind == Kind::SlowTime && t < c.end ? 0.5 : 1);
            EXPECT_EQ(menu->slowtimeactive, c.kind == Kind::SlowTime && t < c.end);
        };
        std::array<double, 3> moments = {c.bigCaption, c.indicatorOn, c.end};
        std::sort(moments.begin(), moments.end());
        for (double moment : moments)
            if (moment > now) {
                checkAt(moment - kMargin);
                checkAt(moment + kMargin);
            }
        checkAt(c.end + 5);  // the end call, due a second or so after the end, went with the object
    }
    EXPECT_TRUE(errors().empty()) << errors().front();
}

TEST_F(PerksTest, MoneyAndHealthStayCollectedWithTheirCaptionForOneSecond) {
    for (Kind kind : {Kind::Money, Kind::HealthPack}) {
        SCOPED_TRACE(nameOf(kind));
        reset();
        Perks& p = track(drop(kind, 0));
        frames(1);
        step(0.98);
        EXPECT_NE(big->text, "");
        step(0.04);
        EXPECT_EQ(big->text, "");
        step(30);
        EXPECT_TRUE(p.object().activeInHierarchy()) << "an inert object stays";
        EXPECT_FALSE(visualOf(p)->activeSelf());
    }
}

TEST_F(PerksTest, InstantKillFourSecondsIntoSlowTimeRestoresSpeedButSlowTimeRunsItsCourse) {
    Perks& slow = drop(Kind::SlowTime, 0, "SlowTimePerk");
    frames(1);
    ASSERT_EQ(timeScale(), 0.5);
    step(8);  // 4 s of game time
    Perks& instant = drop(Kind::InstantKill, 0, "InstantKillPerk");
    frames(1);
    EXPECT_EQ(timeScale(), 1) << "normal speed at once";
    EXPECT_TRUE(on(GetReferences::InstantKill));
    EXPECT_TRUE(on(GetReferences::SlowTime)) << "the slow-time indicator is not ClearPerks' to switch";
    EXPECT_TRUE(menu->slowtimeactive);
    EXPECT_EQ(small->text, "Instant Kill");
    const ObjectRef slowObject = &slow.object();
    const ObjectRef instantObject = &instant.object();

    // The slow-time sequence ends 10 game seconds after its pick-up: 6 more, now at full speed.
    step(5.96);
    EXPECT_TRUE(on(GetReferences::SlowTime));
    EXPECT_TRUE(menu->slowtimeactive);
    step(0.04);
    EXPECT_FALSE(on(GetReferences::SlowTime));
    EXPECT_FALSE(menu->slowtimeactive) << "SlowTimeNotActive reached the pause menu";
    EXPECT_FALSE(slowObject);
    EXPECT_EQ(timeScale(), 1);
    EXPECT_EQ(small->text, "") << "slow time's end clears the small caption, whatever it shows";
    EXPECT_TRUE(on(GetReferences::InstantKill)) << "instant kill runs on to its own end";

    step(4.02);
    EXPECT_FALSE(on(GetReferences::InstantKill));
    EXPECT_FALSE(instantObject);
    EXPECT_TRUE(errors().empty()) << errors().front();
}

TEST_F(PerksTest, TheFirstDoublePointsEndCutsASecondOneShort) {
    Perks& first = drop(Kind::DoublePoints, 0, "First");
    frames(1);
    step(5);
    Perks& second = drop(Kind::DoublePoints, 0, "Second");
    frames(1);
    const ObjectRef secondObject = &second.object();
    EXPECT_TRUE(on(GetReferences::DoublePoints));
    EXPECT_EQ(small->text, "Double Points");
    const ObjectRef firstObject = &first.object();
    step(5.94);
    EXPECT_TRUE(on(GetReferences::DoublePoints));
    step(0.04);  // 11 s after the first pick-up
    EXPECT_FALSE(firstObject);
    EXPECT_FALSE(on(GetReferences::DoublePoints)) << "the first sequence's end switches it off";
    EXPECT_EQ(small->text, "");
    EXPECT_TRUE(secondObject) << "the second still runs, showing nothing";
    step(5.04);
    EXPECT_FALSE(secondObject);
    EXPECT_FALSE(on(GetReferences::DoublePoints));
    EXPECT_EQ(countLogged(LogLevel::Info, "double off"), 2u);
}

// ---- the blast on zombies ----------------------------------------------------------------------------

// Zombies through their own damage receivers: the blast is on for the frames that start inside its
// 0.05 game seconds after the pick-up frame (three at 50 frames a second), each of them crediting every
// zombie once, and frames without game time credit nothing, however many there are.
TEST_F(PerksTest, TheBlastKillsForItsFramesAndNotAgainWhileTimeStandsStill) {
    const struct {
        const char* what;
        bool pauseMenu;  // stopped by the pause menu (else by the player's death), then resumed
        bool stop;
    } cases[] = {{"in play", false, false},
                 {"paused during the pulse", true, true},
                 {"run over during the pulse", false, true}};
    GetReferences::TargetHealth = &make("TargetHealth");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        reset();
        std::vector<BasicDamage*> zombies;
        for (int i = 0; i < 3; ++i) {
            SceneObject& z = make("Zombie" + std::to_string(i));
            z.transform().setPosition({20.0f + static_cast<float>(i), 0, 0});
            auto& d = add<BasicDamage>(z);
            d.isghoul = true;
            zombies.push_back(&d);
        }
        Perks& boom = track(drop(Kind::Boom, 10));
        frames(1);
        keeper->score = 0;
        walkTo(boom);
        frames(1);  // the pick-up
        const std::int32_t atPickUp = keeper->score;
        EXPECT_TRUE(atPickUp == 0 || atPickUp == 150) << "the pick-up frame may or may not count";
        if (c.stop) {
            clock().setTimeScale(0);
            (c.pauseMenu ? menu->isPaused : menu->gameover) = true;
            frames(200);
            EXPECT_EQ(keeper->score, atPickUp) << "no credit without game time";
            EXPECT_TRUE(on(GetReferences::Boom)) << "the pulse waits for time";
            if (c.pauseMenu) {
                menu->OnUnPause();
            } else {
                health->Revive();
            }
        }
        frames(10);
        EXPECT_EQ(keeper->score - atPickUp, 3 * 3 * 50);
        EXPECT_FALSE(on(GetReferences::Boom));
        for (BasicDamage* d : zombies) {
            EXPECT_EQ(d->object().tag(), "Dead Ghoul");
            host().destroyImmediate(&d->object());
        }
    }
    GetReferences::TargetHealth = {};
}

// ---- pick-ups while time stands still -----------------------------------------------------------------

TEST_F(PerksTest, APickUpWhileThePauseHoldsKeepsTheClockStoppedAndTheResumeRestoresSlowTime) {
    const struct {
        Kind kind;
        double afterResume;
    } kinds[] = {{Kind::SlowTime, 0.5}, {Kind::InstantKill, 1}, {Kind::Boom, 1}, {Kind::Money, 1}};
    for (const auto& k : kinds) {
        for (bool frozenYet : {true, false}) {
            // The pause menu stops the clock pauseDelay after the pause: a pick-up may come before.
            SCOPED_TRACE(testing::Message() << nameOf(k.kind) << (frozenYet ? ", paused" : ", just paused"));
            reset();
            Perks& p = track(drop(k.kind, 10));
            frames(1);
            const std::int32_t coins = keeper->coins;
            menu->OnPause();
            if (frozenYet) step(0.1);
            walkTo(p);
            frames(1);
            EXPECT_FALSE(waiting(p)) << "the pick-up counts";
            step(0.2);
            EXPECT_EQ(timeScale(), 0);
            step(5);
            EXPECT_EQ(timeScale(), 0);
            EXPECT_NE(big->text, "") << "its caption holds while time stands still";
            EXPECT_EQ(keeper->coins - coins, k.kind == Kind::Money ? 100 : 0);
            EXPECT_EQ(menu->slowtimeactive, k.kind == Kind::SlowTime);
            menu->OnUnPause();
            EXPECT_EQ(timeScale(), k.afterResume);
            step(2.5);
            EXPECT_EQ(big->text, "") << "and clears once it has run its second";
        }
    }
    EXPECT_TRUE(errors().empty()) << errors().front();
}

// The clock as the player's death leaves it: stopped, with the pause menu told the run is over (the
// menu's automatic resume then stays away).
TEST_F(PerksTest, APickUpAfterTheRunIsOverLeavesTheClockStopped) {
    for (Kind kind : {Kind::SlowTime, Kind::DoublePoints, Kind::Money}) {
        SCOPED_TRACE(nameOf(kind));
        reset();
        Perks& p = track(drop(kind, 10));
        frames(1);
        const std::int32_t coins = keeper->coins;
        menu->gameover = true;
        clock().setTimeScale(0);
        walkTo(p);
        frames(100);
        EXPECT_FALSE(waiting(p));
        EXPECT_EQ(timeScale(), 0);
        EXPECT_NE(big->text, "");
        EXPECT_EQ(keeper->coins - coins, kind == Kind::Money ? 100 : 0);
    }
}

}  // namespace
}  // namespace gm::test
