// Zombie damage: health by kind and score, the stagger, the HUD text and the voice, what a death
// shuts down, drops, credits and leaves behind, and the instant-kill and blast power-ups.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/GetReferences.h"
#include "core/Messages.h"
#include "core/Score.h"
#include "fixtures/HostFixture.h"
#include "host/ai/NavMovementController.h"
#include "host/anim/AnimationClip.h"
#include "host/anim/Animator.h"
#include "host/audio/Audio.h"
#include "host/audio/AudioSource.h"
#include "host/nav/NavMeshAgent.h"
#include "host/physics/CapsuleCollider.h"
#include "host/physics/RigidBody.h"
#include "host/ui/Text.h"
#include "weapons/BasicDamage.h"

namespace gm::test {
namespace {

using HighScore::Score;

// The tests drive zombies through the host: a helper builds one, a first frame starts it, and then
// damage messages or power-up objects act on it. Tables of cases use a fresh zombie for each row,
// but the score keeper, HUD text, power-up objects, log and audio live for the whole test, so rows
// set or clear what they are about to read. Random drops become certain by queueing the rolls
// before the hit that draws them. The kinds are separate bits, so one zombie can be of several
// kinds at once.
enum Kind : unsigned { kNone = 0, kGhoul = 1, kFire = 2, kSlime = 4 };

// The delayed call that ends a stagger. Tests ask whether it is pending, which shows that a
// stagger will end by itself.
const Name kDamageFinished{"DamageFinished"};

// The six pickups a zombie may drop, as inactive children.
struct Drops {
    SceneObject* money;
    SceneObject* healthPack;
    SceneObject* slowTime;
    SceneObject* boom;
    SceneObject* instantKill;
    SceneObject* doublePoints;
    // The fixed order here is also the order in which active() reports names, so lists can be
    // compared directly.
    std::vector<SceneObject*> all() const {
        return {money, healthPack, slowTime, boom, instantKill, doublePoints};
    }
    // Names of those active now.
    std::vector<std::string> active() const {
        std::vector<std::string> out;
        for (SceneObject* d : all())
            if (d->activeSelf()) out.push_back(d->name());
        return out;
    }
};

class BasicDamageTest : public HostFixture {
protected:
    BasicDamageTest() {
        AudioOptions options;
        options.headless = true;
        audio_ = std::make_unique<Audio>(host(), std::move(options));
        keeper_ = &makeWith<Score>("ScoreKeeper");
        hud_ = &makeWith<Text>("TargetHealth");
        // These slots are static and shared by the whole program. They must point at this host's
        // objects before a zombie's first frame, when it looks up the score keeper and the HUD
        // text.
        GetReferences::Score = &keeper_->object();
        GetReferences::TargetHealth = &hud_->object();
        GetReferences::TheCanvas = &make("Canvas");
        // The power-ups and the chainsaw start inactive, which means off. A test switches one on
        // by activating its object.
        GetReferences::InstantKill = &make("InstantKill", nullptr, false);
        GetReferences::Boom = &make("Boom", nullptr, false);
        GetReferences::DoublePoints = &make("DoublePoints", nullptr, false);
        GetReferences::ChainSaw = &make("ChainSaw", nullptr, false);
    }
    ~BasicDamageTest() override {
        // The slots outlive the fixture, so they are emptied here; otherwise the next test would
        // begin with references into a host that is gone.
        for (ObjectRef* slot : {&GetReferences::Score, &GetReferences::TargetHealth,
                                &GetReferences::TheCanvas, &GetReferences::InstantKill, &GetReferences::Boom,
                                &GetReferences::DoublePoints, &GetReferences::ChainSaw})
            *slot = {};
        audio_.reset();
    }

    // A zombie of that kind, its first frame not run yet.
    BasicDamage& zombie(unsigned kind, float levelHealth = 0, const std::string& name = "Zombie") {
        SceneObject& o = make(name);
        // The tag of a living zombie. A death changes it to "Dead Ghoul", which is how tests tell
        // the two apart.
        o.setTag("Ghoul");
        auto& d = add<BasicDamage>(o);
        // This value lasts only for a zombie without a kind. With a kind set, the first frame
        // replaces it: 30 becomes 5 for a ghoul at score 0.
        d._health = levelHealth;
        d.isghoul = (kind & kGhoul) != 0;
        d.isfireghoul = (kind & kFire) != 0;
        d.isslimeghoul = (kind & kSlime) != 0;
        return d;
    }

    // Idle, a 0.4 s flinch that returns to idle, and a fall that holds.
    Animator& animations(BasicDamage& d) {
        SceneObject& o = d.object();
        // The clips below name this child as their target.
        make("Body", &o);
        clip(o, "idle", 1, true, "", {0, 0, 0});
        clip(o, "damage", 0.4f, false, "idle", {10, 0, 0});
        clip(o, "death", 1, false, "", {-90, 0, 0});
        auto& a = add<Animator>(o);
        a.defaultState = "idle";
        a.rules = {"death -> death"};
        return a;
    }
    // Each clip has a single key at time 0, so it holds one pose. Tests look at the state's name,
    // and the length matters for when a state that does not loop moves on.
    void clip(SceneObject& o, std::string name, float length, bool loop, std::string next,
              glm::vec3 rotation) {
        auto& c = add<AnimationClip>(o);
        c.name = std::move(name);
        c.length = length;
        c.loop = loop;
        c.next = std::move(next);
        c.targets = {"Body"};
        c.times = {0};
        c.positions = {{0, 0, 0}};
        c.rotations = {rotation};
    }

    // Three different clip names let played() tell hurt, attack and death apart. With playOnAwake
    // off, the source adds no sound of its own to the count.
    void voice(BasicDamage& d) {
        auto& source = add<AudioSource>(d.object());
        source.playOnAwake = false;
        d._audioSource = &source;
        d._damagedSound = {"sound", "zombie_hurt"};
        d._attackSound = {"sound", "zombie_attack"};
        d._deathSound = {"sound", "zombie_death"};
    }

    Drops drops(BasicDamage& d) {
        auto drop = [&](const char* name) {
            SceneObject& o = make(name, &d.object(), false);
            // The offset shows up again once a drop is detached: under a body at (3, 0, 4) it must
            // stay at (3, 0.5, 4) in the world.
            o.transform().setLocalPosition({0, 0.5f, 0});
            return &o;
        };
        Drops out{drop("Money"),    drop("HealthPack"),      drop("SlowTime"),
                  drop("BoomPerk"), drop("InstantKillPerk"), drop("DoublePointsPerk")};
        d.MoneyDrop = out.money;
        d.HealthPack = out.healthPack;
        d.SlowTimePerkObject = out.slowTime;
        d.BoomPerkObject = out.boom;
        d.InstantKillPerkObject = out.instantKill;
        d.DoublePointsPerkObject = out.doublePoints;
        return out;
    }

    // Damage the way projectiles deliver it.
    void hit(BasicDamage& d, float damage) {
        host().send(&d.object(), msg::ApplyDamage, damage, Receiver::Optional);
    }

    // Counts plays by every source since the list was last cleared, not those of one zombie.
    int played(const std::string& clip) const {
        return static_cast<int>(std::count_if(audio_->played().begin(), audio_->played().end(),
                                              [&](const Audio::Played& p) { return p.clip == clip; }));
    }
    // The canvas in this fixture has no component to answer these messages, so the host logs an
    // error for each one. Counting those lines proves that the message was sent. The whole line is
    // matched, so errors about other messages do not count.
    int errorsAbout(const std::string& message) const {
        const std::string line = "message \"" + message + "\" has no receiver on \"Canvas\"";
        return static_cast<int>(countLogged(LogLevel::Error, line));
    }

    // The slot must hold an object, as the fixture's constructor sees to for the power-ups and the
    // chainsaw.
    static void turnOn(ObjectRef& slot, bool on) { slot->setActive(on); }

    std::unique_ptr<Audio> audio_;
    Score* keeper_;
    Text* hud_;
};

// The zombie AI's battle behaviour and the zombie attack, when this build has them. They are
// reached by name, so these checks start to run on the day they are written.
Component* addIfBuilt(SceneObject& o, const char* typeName) {
    // The lookup gives null when no such type is registered. Callers must then skip their checks
    // on it.
    const TypeInfo* type = TypeInfo::find(typeName);
    return type ? o.addComponent(*type) : nullptr;
}
bool startMoving(Component& battle) {
    // Reads the field through its type information, since the class itself is not included here.
    // The field has to exist and be a bool.
    return *battle.type().field("startmoving")->get(battle).as<bool>();
}

struct KindCase {
    std::int32_t score;
    unsigned kind;
    float health;
};

TEST_F(BasicDamageTest, StartsWithTheHealthOfItsKindForTheScore) {
    // The score raises the health in whole steps: 2000 points add 5 to each kind, while 1999
    // points add 4 to a ghoul, giving 9 and not a fraction just under 10.
    const KindCase cases[] = {
        {0, kGhoul, 5},
        {0, kFire, 10},
        {0, kSlime, 15},
        {1999, kGhoul, 9},
        {2000, kGhoul, 10},
        {2000, kFire, 15},
        {2000, kSlime, 20},
        {0, kFire | kGhoul, 5},  // applied fire, ordinary, slime: the last flag set wins
        {0, kGhoul | kSlime, 15},
        {0, kFire | kSlime, 15},
        {2000, kNone, 30},  // no kind: the health the level gave it
    };
    for (const KindCase& c : cases) {
        // The score has to be set before the zombie's first frame, because that is when it picks
        // its health.
        keeper_->score = c.score;
        BasicDamage& d = zombie(c.kind, 30);
        frames(1);
        EXPECT_FLOAT_EQ(d.Health(), c.health) << "score " << c.score << ", kind " << c.kind;
        EXPECT_FALSE(d.perkdropped);
        EXPECT_EQ(d.Ghoul.get(), &d.object());
        EXPECT_EQ(d.ScoreInt.get(), &keeper_->object());
        EXPECT_EQ(d.targetshealth.get(), hud_);
    }
    // Nothing counts the zombies on the canvas: each spawn leaves the host's missing-receiver line.
    EXPECT_EQ(errorsAbout("CountOnSpawn"), static_cast<int>(std::size(cases)));
}

struct CreditCase {
    unsigned kind;
    bool doublePoints;
    std::int32_t points;
};

TEST_F(BasicDamageTest, EachKillCreditsItsKindToTheScoreKeeper) {
    // Credits of several kinds can add up: fire and slime give 100 + 150 = 250. The ghoul flag
    // adds nothing beside slime, which stays at 150.
    const CreditCase cases[] = {
        {kGhoul, false, 50},           {kGhoul, true, 20},  {kFire, false, 100},          {kFire, true, 100},
        {kSlime, false, 150},          {kSlime, true, 200}, {kFire | kSlime, false, 250},  // both messages
        {kGhoul | kSlime, false, 150},
    };
    for (const CreditCase& c : cases) {
        keeper_->score = 0;
        turnOn(GetReferences::DoublePoints, c.doublePoints);
        BasicDamage& d = zombie(c.kind);
        Animator& a = animations(d);
        frames(1);
        // Drops the CountOnSpawn error of this zombie's first frame, so that the one error left
        // after the kill must be CountOnDeath.
        clearLog();
        // A hit of exactly the health left is enough to kill; it need not go below zero.
        hit(d, d.Health());
        EXPECT_EQ(keeper_->score, c.points) << "kind " << c.kind << ", double points " << c.doublePoints;
        EXPECT_EQ(d.object().tag(), "Dead Ghoul");
        EXPECT_TRUE(a.applyRootMotion);
        EXPECT_EQ(errorsAbout("CountOnDeath"), 1);
        EXPECT_EQ(errors().size(), 1u) << "the score keeper answers every credit";
    }
}

TEST_F(BasicDamageTest, WithoutAKindKeepsItsLevelHealthAndCreditsAnOrdinaryKill) {
    BasicDamage& plain = zombie(kNone, 30);
    frames(1);
    // Leaves 30 - 29 = 1, so the zombie is still alive and keeps its tag. The next hit of 1 is the
    // one that kills.
    hit(plain, 29);
    EXPECT_FLOAT_EQ(plain.Health(), 1);
    EXPECT_EQ(plain.object().tag(), "Ghoul");
    hit(plain, 1);
    EXPECT_EQ(keeper_->score, 50);

    turnOn(GetReferences::DoublePoints, true);
    BasicDamage& doubled = zombie(kNone, 30);
    frames(1);
    hit(doubled, 30);
    // The score was not reset, so this is 50 from the first kill plus 20 for an ordinary kill with
    // double points on.
    EXPECT_EQ(keeper_->score, 70);
    EXPECT_EQ(infos().back(), "doublepoints?");
}

struct StaggerCase {
    float health;
    float damage;
    bool staggers;
};

TEST_F(BasicDamageTest, StaggersOnlyAHardHitThatLeavesItBadlyHurtButAlive) {
    const StaggerCase cases[] = {
        {5, 1, false},         // a hit of exactly 1 never staggers
        {19.5f, 1.5f, true},   // leaves 18
        {21, 1.5f, true},      // leaves 19.5
        {21.5f, 1.5f, false},  // leaves 20: not below 20
        {5, 5, false},         // leaves 0
        {5, 8, false},         // overkill leaves 0 too
    };
    for (const StaggerCase& c : cases) {
        BasicDamage& d = zombie(kNone, c.health);
        Animator& a = animations(d);
        frames(1);
        hit(d, c.damage);
        SCOPED_TRACE(testing::Message() << "health " << c.health << ", hit " << c.damage);
        // A stagger shows in three places that must agree: the flag, the animator's state and the
        // pending call that ends it. It takes a damage above 1 and a remaining health above 0 but
        // below 20.
        EXPECT_EQ(d.AnimationPlaying, c.staggers);
        EXPECT_EQ(a.currentState() == "damage", c.staggers);
        EXPECT_EQ(d.isInvoking(kDamageFinished), c.staggers);
    }
}

TEST_F(BasicDamageTest, StaggerLastsOneSecondAndNoSecondStartsMeanwhile) {
    // At 15 the zombie is already below the stagger limit and survives three hits of 2, going 15,
    // 13, 11, 9. So just the timing decides whether a hit staggers.
    BasicDamage& d = zombie(kNone, 15);
    Animator& a = animations(d);
    Component* battle = addIfBuilt(d.object(), "BattleBehavior");
    frames(1);

    hit(d, 2);
    EXPECT_EQ(a.currentState(), "damage");
    if (battle) {
        EXPECT_FALSE(startMoving(*battle));
    }
    // Past the 0.4 s clip but short of the full second: the animator is back in idle while the
    // stagger itself still runs.
    step(0.6);  // the flinch is over
    EXPECT_EQ(a.currentState(), "idle");
    // The hit still costs health, 13 - 2 = 11; just the new stagger is held back.
    hit(d, 2);
    EXPECT_EQ(a.currentState(), "idle") << "a stagger never starts while one runs";
    EXPECT_FLOAT_EQ(d.Health(), 11);

    // Now at 0.6 + 0.38 = 0.98 s after the first hit.
    step(0.38);
    EXPECT_TRUE(d.AnimationPlaying);
    // The end is counted from the first hit. Had the hit at 0.6 s restarted the time, the flag
    // would stay set until 1.6 s.
    step(0.02);  // one second after the first hit
    EXPECT_FALSE(d.AnimationPlaying);
    if (battle) {
        EXPECT_TRUE(startMoving(*battle));
    }

    // With the flag cleared, a hit of the same size staggers again.
    hit(d, 2);
    EXPECT_EQ(a.currentState(), "damage");
    EXPECT_TRUE(d.AnimationPlaying);
}

struct VoiceCase {
    float health;
    float damage;
    const char* text;
    bool voiced;  // hurt and attack sounds: only above health 2
};

TEST_F(BasicDamageTest, ShowsTheHealthLeftAndKeepsQuietWhenNearlyDead) {
    // The first row sits on the limit: 5 - 3 leaves exactly 2, which is silent, while 2.5 is
    // voiced. The text carries a fraction just when there is one, so 2 is shown as "2".
    const VoiceCase cases[] = {
        {5, 3, "2", false},
        {5, 2.5f, "2.5", true},
        {10, 0.75f, "9.25", true},
        {4, 4, "0", false},
    };
    for (const VoiceCase& c : cases) {
        BasicDamage& d = zombie(kNone, c.health);
        voice(d);
        frames(1);
        // Rows share one list of played sounds, so it is emptied before the hit whose sounds are
        // counted.
        audio_->clearPlayed();
        hit(d, c.damage);
        // Sent after the hit, so the attack sound is judged by the health that is left, like the
        // hurt sound.
        host().send(&d.object(), msg::attacksound);
        SCOPED_TRACE(testing::Message() << "health " << c.health << ", hit " << c.damage);
        EXPECT_EQ(hud_->text, c.text);
        EXPECT_EQ(played("zombie_hurt"), c.voiced ? 1 : 0);
        EXPECT_EQ(played("zombie_attack"), c.voiced ? 1 : 0);
    }
}

TEST_F(BasicDamageTest, WithoutASourceItMakesNoSound) {
    BasicDamage& d = zombie(kGhoul);
    voice(d);
    // Clears just the source and keeps the three sounds set, so the silence comes from the missing
    // source.
    d._audioSource = nullptr;
    frames(1);
    // Leaves 5 - 1 = 4, above the limit of 2, so hurt and attack would both sound if there were a
    // source. The hit of 10 then covers the death sound.
    hit(d, 1);
    host().send(&d.object(), msg::attacksound);
    hit(d, 10);
    EXPECT_TRUE(audio_->played().empty());
}

struct DropCase {
    int randomValue;
    int b;  // forced; clamped into the range the zombie draws from
    bool chainsaw;
    const char* drop;  // "" for none
    // The value the zombie really used. It differs from the forced one when that was clamped: 5
    // with the chainsaw held becomes 2.
    const char* loggedB;
};

TEST_F(BasicDamageTest, DropsFollowTheTable) {
    // The first roll picks the branch. 96 to 99 each give their own perk whatever the second roll
    // is, and the rows from 70 to 95 give nothing. From 40 to 69 the second roll decides: 1 is the
    // health pack, 2 is money, and 3 or 5 is nothing.
    const DropCase cases[] = {
        {96, 3, false, "SlowTime", "3"},
        {97, 1, false, "BoomPerk", "1"},
        {98, 2, false, "InstantKillPerk", "2"},
        {99, 5, false, "DoublePointsPerk", "5"},
        {95, 1, false, "", "1"},
        {70, 2, false, "", "2"},
        {90, 1, false, "", "1"},
        {69, 2, false, "Money", "2"},
        {40, 2, false, "Money", "2"},
        {40, 1, false, "HealthPack", "1"},
        {69, 3, false, "", "3"},
        {55, 5, false, "", "5"},
        {55, 5, true, "Money", "2"},  // with the chainsaw held b is drawn from 1..2
        {55, 1, true, "HealthPack", "1"},
        {96, 2, true, "SlowTime", "2"},
    };
    for (const DropCase& c : cases) {
        turnOn(GetReferences::ChainSaw, c.chainsaw);
        BasicDamage& d = zombie(kGhoul);
        const Drops pickups = drops(d);
        frames(1);
        // Removes what the first frame logged, so the info lines compared below come from the
        // death alone.
        clearLog();
        // Forced values are used in the order they are drawn: RandomValue first, then b. The check
        // that none is left shows that the death drew both.
        host().chance().force({static_cast<double>(c.randomValue), static_cast<double>(c.b)});
        hit(d, d.Health());
        SCOPED_TRACE(testing::Message()
                     << "rolls " << c.randomValue << ", " << c.b << (c.chainsaw ? ", chainsaw" : ""));
        EXPECT_EQ(host().chance().forcedLeft(), 0u);
        EXPECT_EQ(d.RandomValue, c.randomValue);
        EXPECT_EQ(infos(), std::vector<std::string>{c.loggedB});
        const std::vector<std::string> expected =
            *c.drop ? std::vector<std::string>{c.drop} : std::vector<std::string>{};
        EXPECT_EQ(pickups.active(), expected);
        EXPECT_EQ(d.perkdropped, *c.drop != 0);
    }
}

TEST_F(BasicDamageTest, DropsAtMostOncePerZombie) {
    BasicDamage& d = zombie(kGhoul);
    const Drops pickups = drops(d);
    frames(1);
    // 75 lies in the range that gives nothing, so perkdropped stays false and a later hit on the
    // body can still drop something.
    host().chance().force({75, 1});  // nothing
    hit(d, 5);
    EXPECT_FALSE(d.perkdropped);
    host().chance().force({96, 1});  // the body is hit again: its first drop
    hit(d, 1);
    EXPECT_TRUE(d.perkdropped);
    // Three pairs of rolls, each of which would drop something by itself: the boom perk, money and
    // the health pack. They drop nothing because perkdropped is already set.
    host().chance().force({97, 1, 50, 2, 40, 1});
    hit(d, 1);
    hit(d, 1);
    hit(d, 1);
    EXPECT_EQ(pickups.active(), std::vector<std::string>{"SlowTime"});
    EXPECT_EQ(d.RandomValue, 40);  // the rolls are still made and kept
}

TEST_F(BasicDamageTest, RollsStayInTheirRanges) {
    for (bool chainsaw : {false, true}) {
        turnOn(GetReferences::ChainSaw, chainsaw);
        BasicDamage& d = zombie(kGhoul);
        frames(1);
        // Turns the zombie into a body. The log is cleared after this, so just the rolls of the
        // loop are collected.
        hit(d, d.Health());
        clearLog();
        std::set<int> randomValues;
        std::set<std::string> bs;
        // The first roll has 60 possible values, 40 to 99. With even draws, 300 hits miss less
        // than one of them on average, so asking for more than 50 leaves a wide margin.
        for (int i = 0; i < 300; ++i) {
            hit(d, 1);  // every hit on a body runs the death again, rolls included
            randomValues.insert(d.RandomValue);
        }
        for (const std::string& line : infos()) bs.insert(line);
        EXPECT_GE(*randomValues.begin(), 40);
        EXPECT_LE(*randomValues.rbegin(), 99);
        EXPECT_GT(randomValues.size(), 50u);
        const std::set<std::string> expected =
            chainsaw ? std::set<std::string>{"1", "2"} : std::set<std::string>{"1", "2", "3", "4", "5"};
        EXPECT_EQ(bs, expected) << (chainsaw ? "chainsaw" : "gun");
    }
}

TEST_F(BasicDamageTest, ADropOutlivesTheBodyItFellFrom) {
    for (bool crawler : {false, true}) {
        BasicDamage& d = zombie(kGhoul);
        d.crawler = crawler;
        d.object().transform().setPosition({3, 0, 4});
        const Drops pickups = drops(d);
        frames(1);
        const ObjectRef body = &d.object();
        // References are taken before the hit, because the plain pointers in pickups would dangle
        // once the health pack is destroyed with the body.
        const ObjectRef money = pickups.money;
        const ObjectRef healthPack = pickups.healthPack;
        // 69 and 2 give money, the last first roll that still can.
        host().chance().force({69, 2});
        hit(d, 5);
        SCOPED_TRACE(crawler ? "crawler" : "walker");
        // The drop is detached at the hit itself, not when the body goes. Objects still under the
        // body are destroyed with it.
        EXPECT_EQ(money->parent(), nullptr);
        EXPECT_EQ(money->transform().position(), glm::vec3(3, 0.5f, 4));
        // A crawler's body is gone by the next frame, while a walker's lies for 20 seconds, so
        // each needs its own wait.
        step(crawler ? 0.02 : 20.0);
        EXPECT_FALSE(body);
        ASSERT_TRUE(money);
        EXPECT_TRUE(money->activeInHierarchy());
        EXPECT_FALSE(healthPack) << "what was not dropped goes with the body";
    }
}

TEST_F(BasicDamageTest, ABlastCreditsEveryZombieOncePerFrameWhileItLasts) {
    BasicDamage& first = zombie(kGhoul, 0, "First");
    BasicDamage& second = zombie(kGhoul, 0, "Second");
    BasicDamage& fire = zombie(kFire, 0, "Fire");
    frames(1);
    hit(first, 5);  // already a body when the blast comes: it counts again
    ASSERT_EQ(keeper_->score, 50);

    turnOn(GetReferences::Boom, true);
    frames(3);
    // Every frame pays for all three: 50 + 50 + 100 = 200. Three frames add 600 to the 50 already
    // there, which makes 650.
    EXPECT_EQ(keeper_->score, 50 + 3 * (50 + 50 + 100));
    for (BasicDamage* d : {&first, &second, &fire}) EXPECT_EQ(d->object().tag(), "Dead Ghoul");

    turnOn(GetReferences::Boom, false);
    frames(2);
    EXPECT_EQ(keeper_->score, 650);
}

TEST_F(BasicDamageTest, InstantKillHoldsEveryZombieAtOneAndLetsGoAFrameAfter) {
    BasicDamage& ghoul = zombie(kGhoul, 0, "Ghoul");
    BasicDamage& fire = zombie(kFire, 0, "Fire");
    BasicDamage& slime = zombie(kSlime, 0, "Slime");
    BasicDamage& healed = zombie(kGhoul, 0, "Healed");
    frames(1);
    // Leaves 10 - 3 = 7, so the release can show that a hurt zombie gets its full health back and
    // not the 7.
    hit(fire, 3);
    hit(slime, 15);  // a body: the power-up holds it too
    keeper_->score = 0;

    turnOn(GetReferences::InstantKill, true);
    frames(1);
    for (BasicDamage* d : {&ghoul, &fire, &slime, &healed}) {
        EXPECT_FLOAT_EQ(d->Health(), 1) << d->object().name();
        EXPECT_TRUE(d->instantkill);
    }
    frames(2);
    EXPECT_FLOAT_EQ(fire.Health(), 1);

    // It goes off with the score at 2000, and one zombie was healed meanwhile.
    turnOn(GetReferences::InstantKill, false);
    keeper_->score = 2000;
    // Negative damage heals: 1 + 0.5 = 1.5. No frame has run since the power-up went off, so the
    // others still stand at 1.
    hit(healed, -0.5f);
    EXPECT_FLOAT_EQ(ghoul.Health(), 1);
    frames(1);
    // The health is worked out anew from the score at the moment of release. At 2000 the ghoul
    // gets 10, not the 5 it started with.
    EXPECT_FLOAT_EQ(ghoul.Health(), 10);
    EXPECT_FLOAT_EQ(fire.Health(), 15) << "back at full health, hurt or not before";
    EXPECT_FLOAT_EQ(slime.Health(), 20);
    // Only a health of exactly 1 is taken back to full, so 1.5 stays as it is.
    EXPECT_FLOAT_EQ(healed.Health(), 1.5f);
    EXPECT_FALSE(ghoul.instantkill);
    EXPECT_TRUE(healed.instantkill) << "not exactly 1: keeps its flag";
}

// A frame without game time (paused, or the run over) leaves both power-ups for later: a blast left
// on would otherwise credit every zombie again in each of those frames, without limit.
TEST_F(BasicDamageTest, NeitherPowerUpActsInAFrameWithoutGameTime) {
    BasicDamage& walker = zombie(kGhoul, 0, "Walker");
    BasicDamage& held = zombie(kFire, 0, "Held");
    frames(1);
    // Leaves 10 - 4 = 6, a value that neither the hold at 1 nor a return to full health could
    // produce.
    hit(held, 4);
    clock().setTimeScale(0);
    turnOn(GetReferences::Boom, true);
    turnOn(GetReferences::InstantKill, true);
    // If the blast acted in these frames, each would pay 50 + 100, or 15000 in all.
    frames(100);
    EXPECT_EQ(keeper_->score, 0);
    EXPECT_EQ(walker.object().tag(), "Ghoul");
    EXPECT_FLOAT_EQ(held.Health(), 6);
    EXPECT_FALSE(held.instantkill);

    clock().setTimeScale(1);
    frames(1);
    EXPECT_EQ(keeper_->score, 50 + 100) << "time runs again: the blast goes on";
    // Both power-ups act in the same frame: the blast has killed this zombie, and it is still held
    // at 1.
    EXPECT_FLOAT_EQ(held.Health(), 1);
}

TEST_F(BasicDamageTest, ACrawlerLeavesItsDarknessBehind) {
    BasicDamage& d = zombie(kGhoul);
    d.crawler = true;
    Animator& a = animations(d);
    d.object().transform().setPosition({2, 0, -1});
    SceneObject& darkness = make("Darkness", &d.object(), false);
    // The body stands at (2, 0, -1), so once detached this child must be found at (2, 1, -1).
    darkness.transform().setLocalPosition({0, 1, 0});
    // A second child of the same name: both have to be switched on and detached, not just the
    // first one found.
    SceneObject& otherDarkness = make("Darkness", &d.object(), false);
    // An ordinary child for comparison. It stays attached and is destroyed with the body.
    const ObjectRef arm = &make("Arm", &d.object());
    frames(1);
    const ObjectRef body = &d.object();
    const ObjectRef smoke = &darkness;
    const ObjectRef smoke2 = &otherDarkness;

    hit(d, 5);
    EXPECT_NE(a.currentState(), "death") << "a crawler has no death animation";
    frames(1);
    EXPECT_FALSE(body);
    EXPECT_FALSE(arm);
    for (const ObjectRef& s : {smoke, smoke2}) {
        ASSERT_TRUE(s);
        EXPECT_TRUE(s->activeInHierarchy());
        EXPECT_EQ(s->parent(), nullptr);
    }
    EXPECT_EQ(smoke->transform().position(), glm::vec3(2, 1, -1));
}

TEST_F(BasicDamageTest, DeathShutsTheZombieDownAndTheBodyGoesAfterTwentySeconds) {
    BasicDamage& d = zombie(kGhoul);
    SceneObject& o = d.object();
    Animator& a = animations(d);
    voice(d);
    // The parts are added before the first frame, because the zombie finds them there: the test
    // itself assigns neither Navmesh nor animator.
    auto& agent = add<NavMeshAgent>(o);
    auto& controller = add<ai::NavMovementController>(o);
    auto& body = add<RigidBody>(o);
    auto& capsule = add<CapsuleCollider>(o);
    Component* battle = addIfBuilt(o, "BattleBehavior");
    Component* attack = addIfBuilt(o, "AttackScript");
    frames(1);
    EXPECT_EQ(d.Navmesh.get(), &agent);
    EXPECT_EQ(d.animator.get(), &a);
    const ObjectRef corpse = &o;

    hit(d, 5);
    EXPECT_FALSE(agent.enabled());
    EXPECT_FALSE(controller.enabled());
    EXPECT_TRUE(body.isKinematic);
    EXPECT_FALSE(body.useGravity);
    // Masked, so the check asks that all rotation bits are frozen and leaves the other constraint
    // bits open.
    EXPECT_EQ(body.constraints & kFreezeRotation, kFreezeRotation);
    EXPECT_FALSE(capsule.enabled());
    if (battle) {
        EXPECT_FALSE(battle->enabled());
    }
    if (attack) {
        EXPECT_FALSE(attack->enabled());
    }
    EXPECT_EQ(a.currentState(), "death");
    EXPECT_TRUE(a.getBool("death"));
    EXPECT_EQ(played("zombie_death"), 1);
    // The killing hit leaves 0, below the limit for the hurt sound, so the death sound is heard
    // alone.
    EXPECT_EQ(played("zombie_hurt"), 0);
    EXPECT_EQ(o.tag(), "Dead Ghoul");
    EXPECT_EQ(errorsAbout("CountOnDeath"), 1);

    // Stops just short of the 20 seconds. The next step brings the time to 20.02 s, by which the
    // body must be gone.
    step(19.98);
    ASSERT_TRUE(corpse);
    EXPECT_EQ(a.currentState(), "death");
    step(0.04);
    EXPECT_FALSE(corpse);
}

}  // namespace
}  // namespace gm::test
