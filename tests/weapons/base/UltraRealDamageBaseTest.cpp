// The damage receiver base: health written directly and lowered by damage, death at zero (again
// on every further blow), and "ApplyDamage" reaching the hit object alone.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/Messages.h"
#include "core/NumberText.h"
#include "fixtures/HostFixture.h"
#include "weapons/base/UltraRealAmmoBase.h"
#include "weapons/base/UltraRealDamageBase.h"

namespace gm::test {
namespace {

using UltraReal::WeaponSystem::UltraRealAmmoBase;
using UltraReal::WeaponSystem::UltraRealDamageBase;

// Writes down its deaths (with the health they saw) and its damage, in order.
class DamageRecorder : public UltraRealDamageBase {
    GM_COMPONENT(DamageRecorder)
public:
    std::vector<std::string> events;
    void OnDeath() override {
        UltraRealDamageBase::OnDeath();
        events.push_back("death at " + game::shortestDecimal(Health()));
    }
    void OnDamaged(float damage) override {
        UltraRealDamageBase::OnDamaged(damage);
        events.push_back("damaged " + game::shortestDecimal(damage));
    }
};
GM_REGISTER(DamageRecorder, "Test.WeaponBase.DamageRecorder", UltraReal::WeaponSystem::UltraRealDamageBase) {}

using Events = std::vector<std::string>;

class UltraRealDamageBaseTest : public HostFixture {
protected:
    DamageRecorder& receiver(const char* name, float health, SceneObject* parent = nullptr) {
        DamageRecorder& r = makeWith<DamageRecorder>(name, parent);
        r._health = health;
        return r;
    }
};

TEST_F(UltraRealDamageBaseTest, DamageLowersHealthToNoLessThanZeroAndDeathComesBeforeTheDamageHook) {
    struct Case {
        float health;
        float damage;
        float after;
        Events events;
    };
    const Case cases[] = {
        {3, 5, 0, {"death at 0", "damaged 5"}},  // overkill
        {3, 3, 0, {"death at 0", "damaged 3"}},  // exactly to zero
        {0, 2, 0, {"death at 0", "damaged 2"}},  // already dead: dies again
        {0, 0, 0, {"death at 0", "damaged 0"}},
        {10, 2.5f, 7.5f, {"damaged 2.5"}},
        {3, -4, 7, {"damaged -4"}},  // negative damage heals
        {-1, -4, 3, {"damaged -4"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(game::shortestDecimal(c.damage) + " on " + game::shortestDecimal(c.health));
        DamageRecorder& r = receiver("Zombie", c.health);
        r.ApplyDamage(c.damage);
        EXPECT_EQ(r.Health(), c.after);
        EXPECT_EQ(r.events, c.events);
    }
}

TEST_F(UltraRealDamageBaseTest, EveryBlowOnADeadReceiverKillsItAgain) {
    DamageRecorder& r = receiver("Zombie", 1);
    r.ApplyDamage(5);
    r.ApplyDamage(5);
    r.ApplyDamage(-0.5f);  // a heal that leaves it above zero does not
    EXPECT_EQ(r.events, (Events{"death at 0", "damaged 5", "death at 0", "damaged 5", "damaged -0.5"}));
    EXPECT_EQ(r.Health(), 0.5f);
}

TEST_F(UltraRealDamageBaseTest, WritingHealthStoresItAndDiesAtZeroOrLessWithoutTheDamageHook) {
    struct Case {
        float written;
        float stored;
        Events events;
    };
    const Case cases[] = {
        {-4, 0, {"death at 0"}},
        {0, 0, {"death at 0"}},
        {7, 7, {}},
        {0.25f, 0.25f, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(game::shortestDecimal(c.written));
        DamageRecorder& r = receiver("Zombie", 5);
        r.setHealth(c.written);
        EXPECT_EQ(r.Health(), c.stored);
        EXPECT_EQ(r._health, c.stored);
        EXPECT_EQ(r.events, c.events);
    }
}

// A projectile hands its damage to the object it hit, and to that object alone: not to its
// parent, not to its children, and without complaint when nothing there takes damage.
TEST_F(UltraRealDamageBaseTest, ApplyDamageReachesOnlyTheHitObject) {
    DamageRecorder& body = receiver("Zombie", 10);
    DamageRecorder& head = receiver("Head", 10, &body.object());
    DamageRecorder& hat = receiver("Hat", 10, &head.object());
    UltraRealAmmoBase& round = makeWith<UltraRealAmmoBase>("Round");
    round._damageAmount = 4;

    round.DamageTarget(&head.object());
    EXPECT_EQ(head.Health(), 6);
    EXPECT_EQ(head.events, (Events{"damaged 4"}));
    EXPECT_EQ(body.Health(), 10);
    EXPECT_EQ(hat.Health(), 10);
    EXPECT_TRUE(body.events.empty());
    EXPECT_TRUE(hat.events.empty());

    round.DamageTarget(&make("Wall"));
    round.DamageTarget(nullptr);
    EXPECT_TRUE(errors().empty()) << "no receiver is required";

    hat.object().setActive(false);
    round.DamageTarget(&hat.object());
    EXPECT_EQ(hat.Health(), 10) << "an inactive object receives nothing";
    EXPECT_TRUE(errors().empty());
}

TEST_F(UltraRealDamageBaseTest, TheNamedMessageCarriesTheAmountToEveryReceiverOnTheObject) {
    DamageRecorder& first = receiver("Zombie", 10);
    DamageRecorder& second = add<DamageRecorder>(first.object());
    second._health = 1;
    EXPECT_EQ(host().send(&first.object(), msg::ApplyDamage, 2.5f), 2);
    EXPECT_EQ(first.Health(), 7.5f);
    EXPECT_EQ(second.events, (Events{"death at 0", "damaged 2.5"}));
}

}  // namespace
}  // namespace gm::test
