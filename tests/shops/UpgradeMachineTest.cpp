// The upgrade machine: the control of the weapon held (the chainsaw included) while the player's body
// stands inside with 2500 coins, or the sign and its log line with less; each weapon charged and
// upgraded once, by the machine itself and only when charged; the refresh 0.2 s later; several
// weapons out at once; leaving; broken wiring.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/Messages.h"
#include "shops/BoxUpgradeFixture.h"
#include "shops/UpgradeMachine.h"

namespace gm::test {
namespace {

constexpr const char* kShort = "Not Enough Points For Upgrade";

struct Weapon {
    const char* name;
    ObjectRef* slot;
    ObjectRef UpgradeMachine::*control;
    bool UpgradeMachine::*paid;
};
// In the machine's order.
const Weapon kWeapons[] = {
    {"ChainSaw", &GetReferences::ChainSaw, &UpgradeMachine::UpgradeChainSaw, &UpgradeMachine::Chainsaw},
    {"PizzaGun", &GetReferences::PizzaGun, &UpgradeMachine::UpgradePizzaGun, &UpgradeMachine::PizzaGun},
    {"SMG", &GetReferences::SMG, &UpgradeMachine::UpgradeSubmachineGun, &UpgradeMachine::SubmachineGun},
    {"M4", &GetReferences::M4, &UpgradeMachine::UpgradeM4, &UpgradeMachine::M4},
    {"Sniper", &GetReferences::Sniper, &UpgradeMachine::UpgradeSniper, &UpgradeMachine::Sniper},
    {"PlasmaGun", &GetReferences::PlasmaGun, &UpgradeMachine::UpgradePlasmaGun, &UpgradeMachine::PlasmaGun},
    {"RPG", &GetReferences::RPG, &UpgradeMachine::UpgradeRocketLauncher, &UpgradeMachine::RocketLauncher},
    {"Deagle", &GetReferences::Deagle, &UpgradeMachine::UpgradeDeagle, &UpgradeMachine::Deagle},
    {"M9", &GetReferences::M9, &UpgradeMachine::UpgradeM9, &UpgradeMachine::M9},
    {"UMP", &GetReferences::UMP, &UpgradeMachine::UpgradeUMP, &UpgradeMachine::UMP},
    {"FlareGun", &GetReferences::FlareGun, &UpgradeMachine::UpgradeFlareGun, &UpgradeMachine::FlareGun},
    {"SR9", &GetReferences::SR9, &UpgradeMachine::UpgradeSR9, &UpgradeMachine::SR9},
    {"AK47", &GetReferences::AK47, &UpgradeMachine::UpgradeAK47, &UpgradeMachine::AK47},
};

class UpgradeMachineTest : public BoxUpgradeFixture {
protected:
    UpgradeMachineTest() {
        SceneObject& o = make("UpgradeMachine");
        volume = &add<BoxCollider>(o);
        volume->isTrigger = true;
        machine = &add<UpgradeMachine>(o);
        machine->ScoreInt = &keeper->object();
        for (const Weapon& w : kWeapons)
            machine->*w.control = &make(std::string("Upgrade") + w.name, &o, /*active=*/false);
        sign = &make("NotEnoughPoints", &o, false);
        machine->NotEnoughPoints = sign;
        frames(1);
    }

    void stay(Collider& who) { host().deliverTriggerStay(machine->object(), who); }
    void leave(Collider& who) { host().deliverTriggerExit(machine->object(), who); }
    // Only this weapon out: a gun held alone, or the chainsaw in place of the hidden M9.
    void holdOnly(const Weapon& w) {
        for (const GunSlot& g : guns()) (*g.slot)->setActive(false);
        chainSaw->setActive(false);
        (*w.slot)->setActive(true);
    }
    // The names of the controls that show.
    std::vector<std::string> shownControls() const {
        std::vector<std::string> out;
        for (const Weapon& w : kWeapons)
            if ((machine->*w.control)->activeSelf()) out.push_back(w.name);
        return out;
    }
    std::vector<std::string> paidFor() const {
        std::vector<std::string> out;
        for (const Weapon& w : kWeapons)
            if (machine->*w.paid) out.push_back(w.name);
        return out;
    }
    bool upgraded(const Weapon& w) const {
        return w.slot == &GetReferences::ChainSaw ? saw->upgrades > 0 : gun(w.slot).Upgraded;
    }

    UpgradeMachine* machine = nullptr;
    BoxCollider* volume = nullptr;
    SceneObject* sign = nullptr;
};

TEST_F(UpgradeMachineTest, EachWeaponHeldShowsItsOwnControlAndIsChargedAndUpgradedOnce) {
    std::vector<std::string> paid;
    for (const Weapon& w : kWeapons) {
        SCOPED_TRACE(w.name);
        holdOnly(w);
        coins() = 2500;
        const std::uint64_t shortBefore = countLogged(LogLevel::Info, kShort);
        stay(*body);
        EXPECT_EQ(shownControls(), std::vector<std::string>{w.name});
        EXPECT_FALSE(sign->activeSelf());

        machine->CheckWhichButtonToDisplay();
        paid.push_back(w.name);
        EXPECT_EQ(coins(), 0);
        EXPECT_EQ(paidFor().size(), paid.size());
        EXPECT_TRUE(machine->*w.paid);
        EXPECT_TRUE(upgraded(w));
        EXPECT_EQ(shownControls(), std::vector<std::string>{w.name}) << "until the refresh";
        step(0.2);
        EXPECT_TRUE(sign->activeSelf());
        EXPECT_TRUE(shownControls().empty());
        EXPECT_EQ(countLogged(LogLevel::Info, kShort), shortBefore + 1);

        // Earning another 2500 and pressing again: the control shows (the refresh ignores what was
        // paid for) but nothing more is charged.
        coins() = 2500;
        stay(*body);
        EXPECT_EQ(shownControls(), std::vector<std::string>{w.name});
        machine->CheckWhichButtonToDisplay();
        EXPECT_EQ(coins(), 2500);
        EXPECT_EQ(saw->upgrades, 1) << "the chainsaw's one upgrade";
        step(0.2);
        EXPECT_EQ(shownControls(), std::vector<std::string>{w.name});
        leave(*body);
        EXPECT_TRUE(shownControls().empty());
        EXPECT_FALSE(sign->activeSelf());
        EXPECT_TRUE(errors().empty());
    }
}

TEST_F(UpgradeMachineTest, TheUpgradedGunKeepsItsCountsOnTheHud) {
    holdOnly(kWeapons[3]);  // the M4
    frames(1);
    BasicLauncher& m4 = gun(&GetReferences::M4);
    m4._ammoCount = 12;
    ammoText->setText("17|60");  // an earlier gun's
    coins() = 2500;
    machine->CheckWhichButtonToDisplay();
    EXPECT_EQ(ammoText->text, "12|60");
}

// Too little coins: nothing is charged and nothing upgraded, so a control that still shows (the
// player was quicker than the refresh) gives nothing.
TEST_F(UpgradeMachineTest, WithTooFewCoinsTheSignShowsAndNothingIsChargedOrUpgraded) {
    const Weapon& m4 = kWeapons[3];
    holdOnly(m4);
    for (const std::int32_t balance : {2499, 0, -100}) {
        SCOPED_TRACE(balance);
        coins() = balance;
        clearLog();
        (machine->*m4.control)->setActive(true);
        stay(*body);
        EXPECT_TRUE(sign->activeSelf());
        EXPECT_TRUE(shownControls().empty());
        EXPECT_EQ(infos(), std::vector<std::string>{kShort});
        (machine->*m4.control)->setActive(true);
        machine->CheckWhichButtonToDisplay();
        EXPECT_EQ(coins(), balance);
        EXPECT_TRUE(paidFor().empty());
        EXPECT_FALSE(gun(m4.slot).Upgraded);
        step(0.2);
        EXPECT_TRUE(shownControls().empty());
        EXPECT_TRUE(errors().empty());
    }
}

TEST_F(UpgradeMachineTest, TheSignStaysUpWhileTheControlShowsUntilThePlayerLeaves) {
    holdOnly(kWeapons[8]);  // the M9
    coins() = 2000;
    stay(*body);
    coins() = 2500;  // a money drop picked up inside
    stay(*body);
    EXPECT_EQ(shownControls(), std::vector<std::string>{"M9"});
    EXPECT_TRUE(sign->activeSelf());
    leave(*body);
    EXPECT_FALSE(sign->activeSelf());
}

TEST_F(UpgradeMachineTest, OnlyThePlayersBodyDrivesTheMachine) {
    coins() = 2500;
    stay(*sensor);
    EXPECT_TRUE(shownControls().empty());
    stay(*body);
    EXPECT_EQ(shownControls(), std::vector<std::string>{"M9"});
    leave(*sensor);
    EXPECT_EQ(shownControls(), std::vector<std::string>{"M9"});
}

// The chainsaw out while the gun also shows: the gun's control, later in the machine's order, wins;
// a purchase pays for both while the balance lasts, the one earlier in the order first.
TEST_F(UpgradeMachineTest, WithSeveralWeaponsOutTheLastInOrderShowsAndEachIsChargedWhileTheBalanceLasts) {
    chainSaw->setActive(true);
    const struct {
        std::int32_t coins;
        std::vector<std::string> paid;
        std::int32_t left;
    } cases[] = {{5000, {"ChainSaw", "M9"}, 0}, {4999, {"ChainSaw"}, 2499}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.coins);
        machine->Chainsaw = machine->M9 = false;
        coins() = c.coins;
        stay(*body);
        EXPECT_EQ(shownControls(), std::vector<std::string>{"M9"});
        machine->CheckWhichButtonToDisplay();
        EXPECT_EQ(paidFor(), c.paid);
        EXPECT_EQ(coins(), c.left);
    }
}

TEST_F(UpgradeMachineTest, WithoutAScoreKeeperNothingIsUpgradedAndTheErrorSaysWhy) {
    machine->ScoreInt = nullptr;
    coins() = 2500;
    stay(*body);
    EXPECT_TRUE(shownControls().empty());
    EXPECT_FALSE(sign->activeSelf());
    machine->CheckWhichButtonToDisplay();
    EXPECT_FALSE(gun(&GetReferences::M9).Upgraded);
    ASSERT_EQ(errors().size(), 1u);
    EXPECT_EQ(errors()[0],
              "UpgradeMachine on \"UpgradeMachine\": ScoreInt carries no score keeper; nothing upgraded");
}

}  // namespace
}  // namespace gm::test
