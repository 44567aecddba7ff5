// The chainsaw with real physics: its 8-second cycle and the chain that follows it, the kill in the
// attack window and none outside it, what leaving the blade clears, the blood that stays bounded
// however many zombies are in the blade, the holder's own body left out, and putting the saw away.

#include <gmock/gmock.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/GetReferences.h"
#include "fixtures/HostFixture.h"
#include "host/input/Input.h"
#include "host/level/LevelLibrary.h"
#include "host/physics/BoxCollider.h"
#include "host/physics/CapsuleCollider.h"
#include "host/physics/PhysicsWorld.h"
#include "host/physics/RigidBody.h"
#include "host/render/MeshRenderer.h"
#include "host/render/TextureScroll.h"
#include "menus/MyPauseMenu.h"
#include "weapons/ChainSaw.h"
#include "weapons/base/UltraRealDamageBase.h"

namespace gm::test {
namespace {

using ::testing::IsEmpty;

// A damage receiver that counts its deaths.
class CountedReceiver : public UltraReal::WeaponSystem::UltraRealDamageBase {
    GM_COMPONENT(CountedReceiver)
public:
    int deaths = 0;
    void OnDeath() override { ++deaths; }
};
GM_REGISTER(CountedReceiver, "Test.SawCountedReceiver", UltraReal::WeaponSystem::UltraRealDamageBase) {}

class ChainSawTest : public HostFixture {
protected:
    ChainSawTest() : library_(std::filesystem::temp_directory_path()) {
        physics_ = std::make_unique<PhysicsWorld>(host());
        holder = &make("Player");
        sawObject = &make("ChainSaw", holder);
        sawObject->transform().setPosition({0, 1, 0});
        auto& blade = add<BoxCollider>(*sawObject);
        blade.isTrigger = true;
        blade.size = {1, 1, 1};
        chain = &add<MeshRenderer>(make("Chain", sawObject));
        scroller = &add<TextureScroll>(*sawObject);
        scroller->renderer = chain;
        saw = &add<ChainSaw>(*sawObject);
        sound = &make("Motor", sawObject, /*active=*/false);
        std::string error;
        saw->Blood = library_.parseTemplate(R"({"object": {"name": "Blood"}})", "Blood.json", &error);
        EXPECT_TRUE(saw->Blood) << error;
        saw->SoundEffect = sound;
        for (int i = 0; i < 3; ++i) points_.push_back(&make("BloodPoint" + std::to_string(i), sawObject));
        saw->WhereToSpawnBlood = points_[0];
        saw->WhereToSpawnBlood1 = points_[1];
        saw->WhereToSpawnBlood2 = points_[2];
        frames(1);
    }
    ~ChainSawTest() override { physics_.reset(); }

    // A zombie body (kinematic, as the templates have them) `x` metres to the side of the blade.
    CountedReceiver& zombie(float x, const std::string& tag = "Ghoul") {
        SceneObject& z = make("Zombie");
        z.setTag(tag);
        z.transform().setPosition({x, 1, 0});
        add<RigidBody>(z).isKinematic = true;
        add<CapsuleCollider>(z).radius = 0.3f;
        CountedReceiver& r = add<CountedReceiver>(z);
        r._health = 100;
        return r;
    }
    void moveTo(CountedReceiver& z, float x) { z.object().transform().setPosition({x, 1, 0}); }
    int countNamed(const std::string& name) {
        int n = 0;
        for (SceneObject* o : host().objectsInSceneOrder()) n += o->name() == name;
        return n;
    }

    SceneObject* holder = nullptr;
    SceneObject* sawObject = nullptr;
    SceneObject* sound = nullptr;
    MeshRenderer* chain = nullptr;
    TextureScroll* scroller = nullptr;
    ChainSaw* saw = nullptr;

private:
    LevelLibrary library_;
    std::unique_ptr<PhysicsWorld> physics_;
    std::vector<SceneObject*> points_;
};

TEST_F(ChainSawTest, TheCycleOpensTheAttackWindowForFiveSecondsAndSlowsTheChainAfter) {
    struct Case {
        float attackTime;  // before the frame
        bool attack;
        bool chainRunning;
        float rate;
    };
    const Case cases[] = {
        {8.0f, true, true, 7},  {3.03f, true, true, 7},  {3.01f, false, true, 3},
        {2.0f, false, true, 2}, {1.03f, false, true, 2}, {1.01f, false, false, 2},
    };
    saw->ChainSawOn();
    saw->inrange = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.attackTime);
        saw->attackTime = c.attackTime;
        frames(1);
        EXPECT_NEAR(saw->attackTime, c.attackTime - 0.02f, 1e-5);
        EXPECT_EQ(saw->attack, c.attack);
        EXPECT_EQ(scroller->enabled(), c.chainRunning);
        EXPECT_EQ(scroller->rate.y, c.rate);
    }
    saw->attackTime = 0.01f;
    frames(1);
    EXPECT_EQ(saw->attackTime, 8) << "the cycle starts again";
    EXPECT_TRUE(scroller->enabled());
    EXPECT_TRUE(saw->attack);

    const glm::vec2 before = chain->textureOffset;
    frames(5);
    EXPECT_NEAR(chain->textureOffset.y, TextureScroll::wrapped(before + glm::vec2(0, 7 * 0.1f)).y, 1e-4)
        << "the chain runs at 7 texture widths a second";

    saw->ChainSawOff();
    frames(1);
    EXPECT_FALSE(saw->attack);
    EXPECT_EQ(saw->attackTime, saw->coolDown);
    EXPECT_FALSE(scroller->enabled());
    EXPECT_FALSE(sound->activeSelf());
}

TEST_F(ChainSawTest, AZombieInTheBladeDiesInTheAttackWindowAndNotOutsideIt) {
    struct Case {
        float attackTime;  // when the zombie reaches the blade
        double aliveFor;   // seconds it lives on in the blade
    };
    // In the blade the cycle runs twice as fast (the frame and the contact each take their time), so
    // from 2.5 s left the window opens again after 1.25 s.
    const Case cases[] = {{5, 0.04}, {2.5f, 1.24}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.attackTime);
        CountedReceiver& z = zombie(5);
        frames(2);
        saw->ChainSawOn();
        frames(1);
        saw->attackTime = c.attackTime;
        moveTo(z, 0);
        step(c.aliveFor);
        EXPECT_EQ(z.deaths, 0);
        EXPECT_EQ(z._health, 100);
        step(0.1);
        EXPECT_GE(z.deaths, 1) << "health written as -damage: 0, a death";
        EXPECT_EQ(z._health, 0);
        saw->ChainSawOff();
        host().destroyImmediate(&z.object());
        frames(1);
    }
}

TEST_F(ChainSawTest, TheBladeWritesHealthAsTheNegatedDamageNotLessTheDamage) {
    struct Case {
        float damage;
        float health;
        bool dies;
    };
    const Case cases[] = {{0, 0, true}, {1, 0, true}, {-7, 7, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.damage);
        saw->damage = c.damage;
        CountedReceiver& z = zombie(0);
        saw->ChainSawOn();
        step(0.1);
        EXPECT_EQ(z._health, c.health);
        EXPECT_EQ(z.deaths > 0, c.dies);
        saw->ChainSawOff();
        host().destroyImmediate(&z.object());
        frames(1);
    }
    saw->Upgrade();
    EXPECT_EQ(saw->damage, 1);
}

TEST_F(ChainSawTest, LeavingTheBladeClearsInRangeOnlyWhileTheSawIsOff) {
    for (bool running : {false, true}) {
        SCOPED_TRACE(running ? "saw on" : "saw off");
        CountedReceiver& z = zombie(0, "Ghoul");
        z._health = 1000;
        saw->damage = -1000;  // heals: the zombie stays in the blade
        if (running) saw->ChainSawOn();
        step(0.1);
        EXPECT_TRUE(saw->inrange);
        moveTo(z, 5);
        step(0.1);
        EXPECT_EQ(saw->inrange, running);
        saw->ChainSawOff();
        host().destroyImmediate(&z.object());
        saw->inrange = false;
        frames(1);
    }
}

TEST_F(ChainSawTest, BloodStaysBoundedWithTwentyZombiesInTheBlade) {
    saw->damage = -1000;  // heals: every zombie stays in the blade, alive
    for (int i = 0; i < 20; ++i) zombie(0.01f * static_cast<float>(i));
    saw->ChainSawOn();
    step(1.0);
    // Three copies at most every 0.1 s, however many zombies touch the blade; one copy per blood
    // point per zombie per physics step would be 3,000.
    EXPECT_GE(countNamed("Blood"), 27);
    EXPECT_LE(countNamed("Blood"), 33);
    saw->ChainSawOff();
    const int before = countNamed("Blood");
    step(0.5);
    EXPECT_EQ(countNamed("Blood"), before) << "a saw that is off makes none";
}

TEST_F(ChainSawTest, TheHoldersOwnBodyNeitherFeelsTheBladeNorSpeedsTheCycle) {
    add<RigidBody>(*holder).isKinematic = true;
    add<CapsuleCollider>(*holder).height = 3;  // reaches into the blade
    holder->setTag("Ghoul");                   // would even count as a zombie
    saw->ChainSawOn();
    frames(1);
    const float start = saw->attackTime;
    step(1.0);
    EXPECT_NEAR(saw->attackTime, start - 1.0f, 1e-3) << "one second a second, as without contact";
    EXPECT_FALSE(saw->inrange);
    EXPECT_EQ(countNamed("Blood"), 0);
}

TEST_F(ChainSawTest, PuttingTheSawAwayStopsIt) {
    saw->ChainSawOn();
    frames(1);
    EXPECT_TRUE(sound->activeSelf());
    sawObject->setActive(false);
    EXPECT_FALSE(saw->active);
    EXPECT_FALSE(sound->activeSelf());
    sawObject->setActive(true);
    frames(2);
    EXPECT_FALSE(saw->active) << "it comes out idle, the control let go";
    EXPECT_FALSE(scroller->enabled());
}

TEST_F(ChainSawTest, TheDesktopFireButtonRunsTheSawWhileHeldInPlay) {
    Input input(host());
    SceneObject& hud = make("HUD");
    MyPauseMenu& menu = add<MyPauseMenu>(hud);
    GetReferences::TheCanvas = &hud;
    saw->Pc = true;
    input.pressVirtualButton("Fire1");
    frames(1);
    EXPECT_FALSE(saw->active) << "not before the run has started";
    menu.gamestarted = true;
    frames(1);
    EXPECT_TRUE(saw->active);
    EXPECT_TRUE(sound->activeSelf());
    input.releaseVirtualButton("Fire1");
    frames(1);
    EXPECT_FALSE(saw->active);
    GetReferences::TheCanvas = {};
    EXPECT_THAT(errors(), IsEmpty());
}

}  // namespace
}  // namespace gm::test
