// The zombie and force-field templates of the game's assets folder: they load, a shot finds the
// damage receiver on the collider it hits, and they take damage, die, drop and credit as designed.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>

#include "core/GetReferences.h"
#include "core/Messages.h"
#include "core/Score.h"
#include "fixtures/HostFixture.h"
#include "host/anim/Animator.h"
#include "host/audio/Audio.h"
#include "host/audio/AudioSource.h"
#include "host/level/LevelLibrary.h"
#include "host/nav/NavMeshAgent.h"
#include "host/physics/PhysicsWorld.h"
#include "host/ui/Text.h"
#include "host/ui/Text3D.h"
#include "weapons/BasicDamage.h"
#include "weapons/BasicDamageForForcefields.h"

namespace gm::test {
namespace {

// Built from the source path the compiler recorded, going up two folders from tests/weapons, so
// with an absolute path the working directory does not matter.
std::filesystem::path assetsDir() {
    return std::filesystem::path(__FILE__).parent_path() / "../../assets";
}

// Child names looked up with findChild in each zombie, so they must match the templates exactly.
const char* const kDropNames[] = {"MoneyDrop", "HealthPack",      "SlowTimePerk",
                                  "BoomPerk",  "InstantKillPerk", "DoublePointsPerk"};

class DamageTemplatesTest : public HostFixture {
protected:
    // The GetReferences entries are static and stand in for the level's own score keeper, health
    // readout and canvas, so they are set before a test places a template.
    DamageTemplatesTest() : library_(assetsDir()) {
        AudioOptions options;
        options.headless = true;
        options.library = &library_;  // the game's sound names, which the templates use
        audio_ = std::make_unique<Audio>(host(), std::move(options));
        physics_ = std::make_unique<PhysicsWorld>(host());
        keeper_ = &makeWith<HighScore::Score>("ScoreKeeper");
        hud_ = &makeWith<Text>("TargetHealth");
        GetReferences::Score = &keeper_->object();
        GetReferences::TargetHealth = &hud_->object();
        GetReferences::TheCanvas = &make("Canvas");
    }
    // The static references would otherwise outlive this host and leave the next test pointing at
    // its objects.
    ~DamageTemplatesTest() override {
        GetReferences::Score = {};
        GetReferences::TargetHealth = {};
        GetReferences::TheCanvas = {};
        physics_.reset();
        audio_.reset();
    }

    // A copy of the template, or nullptr (with the loader's reason) when it does not load.
    SceneObject* place(const std::string& name, glm::vec3 at) {
        std::string error;
        TemplateRef t = library_.templateNamed(name, &error);
        EXPECT_TRUE(t) << error;
        return t ? t->instantiate(host(), at, glm::quat(1, 0, 0, 0)) : nullptr;
    }
    // What a shot along -z at chest height would hit first.
    SceneObject* shotAt(glm::vec3 at, float height) {
        // The ray starts 6 m in front of the target on +z and runs 20 m, so it ends 14 m behind
        // it.
        auto hit = physics_->raycast(at + glm::vec3(0, height, 6), {0, 0, -1}, 20);
        return hit ? &hit->object() : nullptr;
    }
    // Sent as a message rather than a call on a component, so the same helper serves zombies and
    // the force field, whose receivers are different types.
    void hit(SceneObject& target, float damage) {
        host().send(&target, msg::ApplyDamage, damage, Receiver::Optional);
    }
    // Counts from the last clearPlayed, or from the start of the test.
    int played(const std::string& clip) const {
        return static_cast<int>(std::count_if(audio_->played().begin(), audio_->played().end(),
                                              [&](const Audio::Played& p) { return p.clip == clip; }));
    }

    // Declared before audio_, which keeps a pointer to it: members are destroyed in reverse order,
    // so the library outlives its user.
    LevelLibrary library_;
    std::unique_ptr<Audio> audio_;
    std::unique_ptr<PhysicsWorld> physics_;
    HighScore::Score* keeper_;
    Text* hud_;
};

struct ZombieCase {
    const char* name;
    float health;
    std::int32_t credit;
};

TEST_F(DamageTemplatesTest, EachZombieIsShotDownAndCreditedByItsKind) {
    const ZombieCase cases[] = {{"ZombieGhoul", 5, 50}, {"ZombieFire", 10, 100}, {"ZombieSlime", 15, 150}};
    float x = 0;
    for (const ZombieCase& c : cases) {
        SCOPED_TRACE(c.name);
        const glm::vec3 at{x, 0, 0};
        // Earlier bodies stay in the scene, so each zombie stands 5 m along x from the last, out
        // of line of the next one's ray.
        x += 5;
        SceneObject* placed = place(c.name, at);
        ASSERT_NE(placed, nullptr);
        SceneObject& zombie = *placed;
        frames(1);
        auto* damage = zombie.getComponent<BasicDamage>();
        ASSERT_NE(damage, nullptr);
        EXPECT_EQ(zombie.tag(), "Ghoul");
        EXPECT_FLOAT_EQ(damage->Health(), c.health);
        EXPECT_EQ(damage->animator->currentState(), "walk");
        for (const char* drop : kDropNames) {
            SceneObject* d = zombie.findChild(drop);
            ASSERT_NE(d, nullptr) << drop;
            EXPECT_FALSE(d->activeSelf()) << drop;
        }
        EXPECT_EQ(shotAt(at, 1.3f), &zombie) << "the receiver sits on the collider a shot hits";
        ASSERT_TRUE(damage->_audioSource);
        EXPECT_NE(damage->_audioSource.get(), zombie.getComponent<AudioSource>())
            << "its hurt and death sounds are not on the voice, which the zombie-voice switch mutes";

        // One keeper serves all the cases and its score adds up, so only the difference is
        // compared.
        const std::int32_t before = keeper_->score;
        // Leaves 2.5 whatever the kind: the ghoul's 5 takes a hit of 2.5, the slime's 15 one of
        // 12.5. The second hit then lands exactly on zero.
        hit(zombie, c.health - 2.5f);
        EXPECT_EQ(hud_->text, "2.5");
        EXPECT_EQ(played("zombie_hurt"), 1);
        EXPECT_EQ(damage->animator->currentState(), "damage");
        hit(zombie, 2.5f);
        EXPECT_EQ(zombie.tag(), "Dead Ghoul");
        EXPECT_EQ(keeper_->score - before, c.credit);
        EXPECT_EQ(damage->animator->currentState(), "death");
        EXPECT_FALSE(zombie.getComponent<NavMeshAgent>()->enabled());
        EXPECT_EQ(played("zombie_death"), 1);
        audio_->clearPlayed();
        frames(1);
        EXPECT_EQ(shotAt(at, 1.3f), nullptr) << "a body no longer stops shots";
    }
}

TEST_F(DamageTemplatesTest, AZombiesDropStaysWhenTheBodyIsRemoved) {
    SceneObject* placed = place("ZombieGhoul", {4, 0, -2});
    ASSERT_NE(placed, nullptr);
    SceneObject& zombie = *placed;
    frames(1);
    // These references turn false once their object is gone, so they can be tested after the
    // removal, when the plain zombie reference must not be used.
    const ObjectRef body = &zombie;
    const ObjectRef drop = zombie.findChild("DoublePointsPerk");
    // Fixes the random draws so that the death releases DoublePointsPerk on every run.
    host().chance().force({99, 1});
    hit(zombie, 5);
    ASSERT_TRUE(drop);
    EXPECT_TRUE(drop->activeInHierarchy());
    // Without a parent the drop is no longer removed along with the body.
    EXPECT_EQ(drop->parent(), nullptr);
    step(20.02);
    EXPECT_FALSE(body);
    ASSERT_TRUE(drop);
    EXPECT_NEAR(drop->transform().position().x, 4, 1e-5);
    // The body stood at z = -2 and the drop 0.6 m further along +z, so -1.4 shows that it kept its
    // world position when it was detached.
    EXPECT_NEAR(drop->transform().position().z, -1.4, 1e-5);
}

TEST_F(DamageTemplatesTest, TheForceFieldHoldsDuringTheTutorialAndBreaksAfter) {
    SceneObject* placed = place("ForceField", {0, 0, 0});
    ASSERT_NE(placed, nullptr);
    SceneObject& field = *placed;
    const ObjectRef ref = &field;
    frames(1);
    auto* damage = field.getComponent<BasicDamageForForcefields>();
    ASSERT_NE(damage, nullptr);
    Text3D* display = field.findChild("Health")->getComponent<Text3D>();
    EXPECT_EQ(shotAt({0, 0, 0}, 1.5f), &field);

    EXPECT_FLOAT_EQ(damage->Health(), 300);
    hit(field, 40);
    EXPECT_FLOAT_EQ(damage->Health(), 300);
    // A destroyed object is looked for only after a frame, here as after the final hit, so that a
    // pending removal would show.
    frames(1);
    ASSERT_TRUE(ref) << "a small hit during the tutorial leaves it standing";
    // Ends the protected phase: the same hit of 40 that left 300 untouched now brings it to 260,
    // and the next one of 260 to zero.
    damage->CanDamage();
    hit(field, 40);
    EXPECT_EQ(display->text, "260");
    EXPECT_EQ(played("plasma_zap"), 1);
    hit(field, 260);
    EXPECT_EQ(played("explosion"), 1);
    frames(1);
    EXPECT_FALSE(ref);
}

}  // namespace
}  // namespace gm::test
