// The mystery box: its buy control or sign by the balance as the player's body enters, each of the
// twelve draws putting its gun into the player's hands with one ammunition purchase, nothing given
// unless the 500 coins were taken, the gun already held drawn again, a busy gun, the refresh 0.2 s
// later, the HUD's counts of the gun drawn, and broken wiring.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/Messages.h"
#include "shops/BoxUpgradeFixture.h"
#include "shops/MysteryBox.h"

namespace gm::test {
namespace {

// Adds a wired box to the fixture's scene. Trigger events are delivered by hand and the draw is
// forced, so each test picks who enters, which gun comes out and when time passes.
class MysteryBoxTest : public BoxUpgradeFixture {
protected:
    MysteryBoxTest() {
        SceneObject& o = make("MysteryBox");
        volume = &add<BoxCollider>(o);
        volume->isTrigger = true;
        box = &add<MysteryBox>(o);
        buy = &make("ActivateButton", &o, false);
        sign = &make("NotEnoughPoints", &o, false);
        heavyUi = &make("HeavyAmmoUI");
        smallUi = &make("SmallAmmoUI");
        box->CoinsInt = &keeper->object();
        box->ActivateButton = buy;
        box->NotEnoughPoints = sign;
        box->HeavyAmmoUI = heavyUi;
        box->SmallAmmoUI = smallUi;
        // Gives the newly added components their first frame before a test begins.
        frames(1);
    }

    void enter(Collider& who) { host().deliverTriggerEnter(box->object(), who); }
    void leave(Collider& who) { host().deliverTriggerExit(box->object(), who); }
    // A purchase whose draw is `number`.
    void buyDrawing(int number) {
        // The forced number waits until a draw uses it; a purchase refused before drawing leaves
        // it for the next one, as the busy-gun test relies on.
        host().chance().force({static_cast<double>(number)});
        box->BuyRandomGun();
    }
    // {buy control shown, sign shown}
    std::vector<bool> display() const { return {buy->activeSelf(), sign->activeSelf()}; }
    // Sums the lines for numbers 1 to kGuns, so a check against 1 also rules out a second line for
    // a different gun.
    std::uint64_t gaveLines() const {
        std::uint64_t n = 0;
        for (int i = 1; i <= MysteryBox::kGuns; ++i)
            n += countLogged(LogLevel::Info, "Mystery Box Gave Gun " + std::to_string(i));
        return n;
    }

    MysteryBox* box = nullptr;
    BoxCollider* volume = nullptr;
    SceneObject* buy = nullptr;
    SceneObject* sign = nullptr;
    SceneObject* heavyUi = nullptr;
    SceneObject* smallUi = nullptr;
};

TEST_F(MysteryBoxTest, EnteringShowsTheBuyControlWhenTheBalanceCoversTheBoxElseTheSign) {
    // Covers the limit of 500 from both sides, a debt and a large balance.
    const struct {
        std::int32_t coins;
        bool affords;
    } cases[] = {{500, true}, {499, false}, {0, false}, {-40, false}, {100000, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.coins);
        coins() = c.coins;
        // The sensor carries the Player tag too, so a box going by the tag alone would react here.
        enter(*sensor);
        EXPECT_EQ(display(), (std::vector<bool>{false, false})) << "the sensor sphere is not the player";
        enter(*body);
        EXPECT_EQ(display(), (std::vector<bool>{c.affords, !c.affords}));
        leave(*sensor);
        EXPECT_EQ(display(), (std::vector<bool>{c.affords, !c.affords}));
        leave(*body);
        EXPECT_EQ(display(), (std::vector<bool>{false, false}));
    }
    EXPECT_TRUE(smallUi->activeSelf()) << "leaving leaves the ammunition objects as they were";
    EXPECT_FALSE(heavyUi->activeSelf());
}

TEST_F(MysteryBoxTest, EachDrawPutsItsGunInHandWithOneAmmunitionPurchase) {
    // Numbers are the box's own draw values. They do not follow the order of guns(): 5 is the
    // PizzaGun and 11 the M4. Only 1 to 6 log a "Gave Gun" line.
    const struct {
        int number;
        ObjectRef* gun;
        bool heavy;  // 10 heavy rounds instead of 120, and the heavy ammunition object shown
        bool logged;
    } cases[] = {
        {1, &GetReferences::M9, false, true},      {2, &GetReferences::SR9, false, true},
        {3, &GetReferences::Deagle, false, true},  {4, &GetReferences::SMG, false, true},
        {5, &GetReferences::PizzaGun, true, true}, {6, &GetReferences::RPG, true, true},
        {7, &GetReferences::Sniper, false, false}, {8, &GetReferences::PlasmaGun, false, false},
        {9, &GetReferences::UMP, false, false},    {10, &GetReferences::FlareGun, false, false},
        {11, &GetReferences::M4, false, false},    {12, &GetReferences::AK47, false, false},
    };
    // The rounds share one scene, so each draw after the first replaces the gun of the round
    // before; row 7 also goes from heavy back to light.
    for (const auto& c : cases) {
        const std::string name = (*c.gun)->name();
        SCOPED_TRACE(std::to_string(c.number) + " " + name);
        BasicLauncher& drawn = gun(c.gun);
        // Read before the purchase, so the checks compare growth and not fixed totals.
        const std::int32_t reserve = drawn.ExtraAmmo, heavyReserve = drawn.HeavyExtraAmmo;
        // Exactly the price, so the sale leaves 0 and the later refresh has to change from the buy
        // control to the sign.
        coins() = 500;
        enter(*body);
        clearLog();

        buyDrawing(c.number);
        EXPECT_EQ(box->MyInt, c.number);
        EXPECT_EQ(coins(), 0);
        EXPECT_EQ(taggedCurrentGun(), std::vector<std::string>{name});
        EXPECT_EQ(activeChildren(), std::vector<std::string>{name});
        expectOthersPutAway(**c.gun);
        EXPECT_EQ(weaponSwitch->CurrentGun.get(), c.gun->get()) << "the weapon switch's own note follows";
        EXPECT_EQ(drawn.ExtraAmmo, reserve + (c.heavy ? 0 : 120));
        EXPECT_EQ(drawn.HeavyExtraAmmo, heavyReserve + (c.heavy ? 10 : 0));
        EXPECT_EQ(countLogged(LogLevel::Info, "Mystery Box Gave Gun " + std::to_string(c.number)),
                  c.logged ? 1u : 0u);
        EXPECT_EQ(gaveLines(), c.logged ? 1u : 0u);
        EXPECT_EQ(ammoText->object().activeSelf(), !c.heavy) << "the HUD shows the drawn gun's counts";
        EXPECT_EQ(heavyAmmoText->object().activeSelf(), c.heavy);
        EXPECT_EQ(display(), (std::vector<bool>{true, false})) << "not refreshed yet";

        step(0.2);
        EXPECT_EQ(display(), (std::vector<bool>{false, true})) << "the balance is spent";
        EXPECT_EQ(heavyUi->activeSelf(), c.heavy);
        EXPECT_EQ(smallUi->activeSelf(), !c.heavy);
        // For the M9 this is "20|180": a magazine of 20 and 60 + 120 in reserve. A heavy gun shows
        // its heavy reserve on the other text.
        const std::string counts = std::to_string(drawn._ammoCount) + "|" +
                                   std::to_string(c.heavy ? drawn.HeavyExtraAmmo : drawn.ExtraAmmo);
        EXPECT_EQ((c.heavy ? heavyAmmoText : ammoText)->text, counts);
        EXPECT_TRUE(errors().empty());
        // Hides the display again, so the next round's entry starts with both controls hidden.
        leave(*body);
    }
}

TEST_F(MysteryBoxTest, WithoutThe500CoinsTakenTheBoxGivesNothing) {
    for (const std::int32_t balance : {499, 1, 0, -200}) {
        SCOPED_TRACE(balance);
        coins() = balance;
        clearLog();
        // The Deagle is forced, yet its reserve must stay at the 60 it started with.
        buyDrawing(3);
        EXPECT_EQ(coins(), balance);
        EXPECT_EQ(infos(), std::vector<std::string>{"Not Enough Points"});
        EXPECT_EQ(taggedCurrentGun(), std::vector<std::string>{"M9"}) << "the M9 stays in hand";
        EXPECT_EQ(activeChildren(), std::vector<std::string>{"M9"});
        EXPECT_EQ(gun(&GetReferences::Deagle).ExtraAmmo, 60);
        EXPECT_EQ(weaponSwitch->CurrentGun.get(), GetReferences::M9.get());
        // Nobody has entered the volume in this test, so the sign can only come from the refresh
        // that a refused purchase also schedules.
        step(0.2);
        EXPECT_EQ(display(), (std::vector<bool>{false, true})) << "the refresh shows the sign";
        EXPECT_TRUE(errors().empty());
    }
}

TEST_F(MysteryBoxTest, TheGunAlreadyHeldDrawnAgainStaysHeldAndGainsItsAmmunition) {
    // Two purchases at 500 empty the balance, and the reserve goes 60, 180, 300.
    coins() = 1000;
    buyDrawing(1);
    buyDrawing(1);
    EXPECT_EQ(coins(), 0);
    EXPECT_EQ(taggedCurrentGun(), std::vector<std::string>{"M9"});
    EXPECT_EQ(activeChildren(), std::vector<std::string>{"M9"});
    EXPECT_EQ(gun(&GetReferences::M9).ExtraAmmo, 300);
    EXPECT_EQ(ammoText->text, "20|300");
    EXPECT_EQ(countLogged(LogLevel::Info, "Mystery Box Gave Gun 1"), 2u);
}

TEST_F(MysteryBoxTest, APurchaseWhileAGunIsBusyDoesNothingAtAll) {
    enter(*body);
    coins() = 500;
    BasicLauncher::reloading = true;
    buyDrawing(4);
    EXPECT_EQ(host().chance().forcedLeft(), 1u) << "nothing drawn";
    EXPECT_EQ(coins(), 500);
    EXPECT_EQ(activeChildren(), std::vector<std::string>{"M9"});
    EXPECT_FALSE(box->isInvoking(msg::CheckWhichButtonToDisplay));
    EXPECT_TRUE(infos().empty());

    BasicLauncher::reloading = false;
    // Called directly and not through buyDrawing(), since the 4 forced above is still waiting and
    // gives the SMG.
    box->BuyRandomGun();
    EXPECT_EQ(activeChildren(), std::vector<std::string>{"SMG"}) << "the same press once the gun is free";
}

TEST_F(MysteryBoxTest, TheDisplayIsRefreshedTwoTenthsOfASecondAfterAPurchaseAndNotBefore) {
    coins() = 500;
    enter(*body);
    buyDrawing(8);
    // Stops just short of the delay, so a refresh that ran at once or too early fails here.
    step(0.18);
    EXPECT_EQ(display(), (std::vector<bool>{true, false}));
    step(0.02);
    EXPECT_EQ(display(), (std::vector<bool>{false, true}));
}

TEST_F(MysteryBoxTest, WithTheChainsawOutTheDrawnGunComesOutInItsPlace) {
    // The M9 goes into this test hidden but still tagged and noted as the current gun, so the draw
    // has to retag it as well as hide the chainsaw.
    takeOutChainSaw();
    coins() = 500;
    buyDrawing(4);
    EXPECT_EQ(weaponSwitch->CurrentGun.get(), GetReferences::SMG.get());
    EXPECT_FALSE(chainSaw->activeSelf());
    EXPECT_EQ(taggedCurrentGun(), std::vector<std::string>{"SMG"});
    EXPECT_TRUE(GetReferences::SMG->activeSelf());
    EXPECT_FALSE(GetReferences::M9->activeSelf());
    EXPECT_EQ(GetReferences::M9->tag(), tag::Gun);
}

// The gun drawn shows its own counts at once, on the text of its kind, whether or not the purchase
// added rounds (a reserve above 997 takes none) and before it fires or reloads.
TEST_F(MysteryBoxTest, TheHudShowsTheDrawnGunsCountsAndHidesTheOtherKinds) {
    coins() = 5000;
    buyDrawing(4);
    frames(1);  // the SMG starts: a full magazine
    BasicLauncher& smg = gun(&GetReferences::SMG);
    // Drawing another gun first puts the M9's counts on the text, so the SMG's must replace them.
    buyDrawing(1);
    EXPECT_EQ(ammoText->text, "20|180") << "the M9's";
    // A part-used magazine and a full reserve give "7|998", which neither a fresh gun nor added
    // ammunition could produce.
    smg._ammoCount = 7;
    smg.ExtraAmmo = 998;
    buyDrawing(4);
    EXPECT_EQ(smg.ExtraAmmo, 998);
    EXPECT_EQ(ammoText->text, "7|998");

    // The heavy reserve grows from 10 to 20 at once, while the magazine stays 0 until the
    // launcher's first frame fills it.
    buyDrawing(6);
    EXPECT_TRUE(heavyAmmoText->object().activeSelf());
    EXPECT_FALSE(ammoText->object().activeSelf());
    EXPECT_EQ(heavyAmmoText->text, "0|20") << "the rocket launcher has not started yet";
    frames(1);
    EXPECT_EQ(heavyAmmoText->text, "20|20");
    buyDrawing(4);
    EXPECT_TRUE(ammoText->object().activeSelf());
    EXPECT_FALSE(heavyAmmoText->object().activeSelf());
    EXPECT_EQ(ammoText->text, "7|998");
}

TEST_F(MysteryBoxTest, BrokenWiringSellsNothingAndSaysWhy) {
    // Hidden and outside PlayerController, it stands for a registered gun that the player does not
    // hold.
    SceneObject& elsewhere = make("LooseSR9", nullptr, /*active=*/false);
    const struct {
        const char* what;
        bool keeper;
        SceneObject* sr9;
        const char* says;
    } cases[] = {
        {"no score keeper", false, GetReferences::SR9.get(),
         "CoinsInt carries no score keeper; nothing sold"},
        {"no gun in the slot drawn", true, nullptr, "the registry's gun 2 is missing; nothing sold"},
        {"a gun out of the player's hands", true, &elsewhere,
         "the registry's gun 2 is not one of PlayerController's; nothing sold"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Both fields are set in every round, so a row undoes the damage of the one before it.
        box->CoinsInt = c.keeper ? &keeper->object() : nullptr;
        GetReferences::SR9 = c.sr9;
        // Covers the price, so only the wiring can stop the sale; the forced 2 points at the SR9
        // slot that the rows alter.
        coins() = 500;
        clearLog();
        buyDrawing(2);
        EXPECT_EQ(coins(), 500);
        EXPECT_EQ(activeChildren(), std::vector<std::string>{"M9"});
        EXPECT_FALSE(elsewhere.activeSelf());
        ASSERT_EQ(errors().size(), 1u);
        EXPECT_NE(errors()[0].find(c.says), std::string::npos) << errors()[0];
        EXPECT_NE(errors()[0].find("\"MysteryBox\""), std::string::npos) << errors()[0];
    }
}

}  // namespace
}  // namespace gm::test
