// A dead zombie never strikes: its death switches off every attacker it carries, and a body hurts
// no one even where an attacker is still running or is called by name.

#include <gtest/gtest.h>

#include <vector>

#include "core/Messages.h"
#include "enemies/AttackFixture.h"
#include "enemies/AttackScript.h"
#include "enemies/AttackScriptLargeRadius.h"
#include "enemies/DamagePlayer.h"
#include "enemies/NewAttackScript.h"
#include "host/physics/BoxCollider.h"

namespace gm::test {
namespace {

const Name kAttack{"Attack"};

class DeadZombieTest : public AttackFixture {
protected:
    DeadZombieTest() {
        playerHas(50, 0);
        playerAt({0, 0, 1});
    }
    void kill(SceneObject& zombie) { host().send(&zombie, msg::ApplyDamage, 1000.0f, Receiver::Optional); }
};

TEST_F(DeadZombieTest, DeathSwitchesOffEveryAttackerTheZombieCarries) {
    SceneObject& z = zombie();
    std::vector<Component*> attackers = {&attacker<AttackScript>(z), &attacker<NewAttackScript>(z),
                                         &add<AttackScriptLargeRadius>(z), &add<DamagePlayer>(z)};
    if (const TypeInfo* controller = TypeInfo::find("AttackController"))
        attackers.push_back(z.addComponent(*controller));
    frames(1);
    kill(z);
    EXPECT_EQ(z.tag(), "Dead Ghoul");
    for (Component* a : attackers) EXPECT_FALSE(a->enabled()) << a->type().name();
}

TEST_F(DeadZombieTest, ABodyLandsNoBlowWhicheverAttackerTries) {
    setFrameLength(0.25);
    const struct {
        const char* how;
        bool byTag;  // else by the damage receiver's health at 0
    } cases[] = {{"tagged \"Dead Ghoul\"", true}, {"health 0", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        SceneObject& z = zombie();
        auto& strike = attacker<AttackScript>(z);
        auto& windUp = attacker<NewAttackScript>(z);
        windUp.coolDown = 0.5f;
        add<AttackScriptLargeRadius>(z);
        auto& fire = add<DamagePlayer>(z);
        auto& fireVolume = add<BoxCollider>(z);
        fireVolume.isTrigger = true;
        // The zombie dies between frames without its attackers switched off (as by a level-data or
        // script path that skips the death reaction).
        if (c.byTag) {
            z.setTag("Dead Ghoul");
        } else {
            damage->_health = 0;
        }
        damage->isghoul = false;  // keeps the level-data health
        host().deliverTriggerStay(z, *playerCollider);
        host().deliverTriggerEnter(z, *playerCollider);
        frames(12);
        host().call(strike, kAttack);
        host().call(windUp, kAttack);
        EXPECT_EQ(health->curHealth, 50);
        EXPECT_EQ(health->armor, 0);
        EXPECT_EQ(attackSounds(), 0);
        EXPECT_TRUE(fire.enabled());
        host().destroyImmediate(&z);
    }
}

TEST_F(DeadZombieTest, AWindUpUnderWayWhenTheZombieDiesNeverLands) {
    SceneObject& z = zombie();
    auto& windUp = attacker<NewAttackScript>(z);
    windUp.coolDown = 1;
    frames(1);
    host().deliverTriggerStay(z, *playerCollider);
    step(0.5);
    kill(z);
    step(2);
    host().deliverTriggerStay(z, *playerCollider);
    step(2);
    EXPECT_EQ(health->curHealth, 50);
    EXPECT_FALSE(windUp.isattacking);
}

}  // namespace
}  // namespace gm::test
