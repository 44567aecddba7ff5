// The wall-gun stations: each gun at its price, charged only when the balance covers it and only
// when the gun is not in hand; one ammunition purchase with each gun; the HUD's counts; exactly one
// gun held and tagged "CurrentGun" after every purchase; nothing while a gun is busy; the buy
// control and the balance-too-low sign; the way back from the chainsaw; level data that cannot sell.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/Prices.h"
#include "shops/EnableObjectOnCollide.h"
#include "shops/ShopFixture.h"
#include "weapons/HoldGun.h"

namespace gm::test {
namespace {

using Strings = std::vector<std::string>;

// One row per gun on sale. flag is a pointer to the station's member that selects the gun, so
// station() can set the right one without a switch; heavy decides which reserve, which text and
// which purchase size (10 or 120 rounds) the checks expect.
struct Kind {
    const char* gun;
    bool EnableObjectOnCollide::*flag;
    std::int32_t price;
    bool heavy;
};
const Kind kKinds[] = {
    {"Sniper", &EnableObjectOnCollide::isSniper, 500, false},
    {"M4", &EnableObjectOnCollide::isM4, 100, false},
    {"SMG", &EnableObjectOnCollide::isSMG, 50, false},
    {"RPG", &EnableObjectOnCollide::isRPG, 500, true},
    {"AK47", &EnableObjectOnCollide::isAK, 100, false},
    {"UMP", &EnableObjectOnCollide::isUMP, 75, false},
    {"PizzaGun", &EnableObjectOnCollide::isPizzaGun, game::price::kPizzaGun, true},
};

// An unknown name records a failure and still returns the first row, because a reference must be
// returned; the test then runs on, already failed.
const Kind& kindOf(const std::string& gun) {
    for (const Kind& k : kKinds)
        if (gun == k.gun) return k;
    ADD_FAILURE() << "no station sells " << gun;
    return kKinds[0];
}

class EnableObjectOnCollideTest : public ShopFixture {
protected:
    // A station for the gun, wired as the level wires one: its price as Cost, the HUD's two count
    // texts, its buy control and sign hidden.
    EnableObjectOnCollide& station(const std::string& gunName) {
        const Kind& kind = kindOf(gunName);
        SceneObject& o = make(gunName + "Station");
        add<BoxCollider>(o).isTrigger = true;
        EnableObjectOnCollide& s = add<EnableObjectOnCollide>(o);
        // Sets exactly one flag; BuyGun refuses a station with none or with two.
        s.*kind.flag = true;
        s.Cost = kind.price;
        s.EnableGun = gun(gunName);
        s.CoinsInt = &keeper->object();
        s.HeavyAmmoUI = heavyAmmoUi;
        s.SmallAmmoUI = ammoUi;
        s.ActiveButton = &make("ActiveButton", &o, false);
        s.NotEnoughCoins = &make("NotEnoughCoins", &o, false);
        return s;
    }
    void holdOnly(const std::string& name) { holdGun(*gun(name)); }
    std::int32_t reserveOf(const Kind& k) {
        return k.heavy ? launcher(k.gun).HeavyExtraAmmo : launcher(k.gun).ExtraAmmo;
    }
    // Returns the visible signs in a fixed order, so one comparison shows both that the right one
    // is up and that the other is hidden.
    Strings signs(const EnableObjectOnCollide& s) const {
        Strings out;
        if (s.ActiveButton->activeSelf()) out.push_back("buy");
        if (s.NotEnoughCoins->activeSelf()) out.push_back("not enough");
        return out;
    }
};

TEST_F(EnableObjectOnCollideTest, EachStationSellsItsGunOnlyForABalanceThatCoversItsPrice) {
    for (const Kind& k : kKinds) {
        EnableObjectOnCollide& s = station(k.gun);
        // For the Sniper at 500 these are 499, 500 and 530 coins: a refusal with the balance
        // untouched, a sale down to 0 and a sale that leaves 30.
        for (const std::int32_t coins : {k.price - 1, k.price, k.price + 30}) {
            SCOPED_TRACE(std::string(k.gun) + " with " + std::to_string(coins) + " coins");
            // The previous round may have left the station's gun in hand, which would be topped up
            // free of charge, so the M9 is taken back first.
            holdOnly("M9");
            keeper->coins = coins;
            // Both texts start shown, so a refused purchase must leave both up and a sale must
            // hide the one of the other kind.
            ammoUi->setActive(true);
            heavyAmmoUi->setActive(true);
            const std::int32_t reserve = reserveOf(k);
            s.BuyGun();
            const bool sold = coins >= k.price;
            EXPECT_EQ(keeper->coins, sold ? coins - k.price : coins);
            const Strings held{sold ? k.gun : "M9"};
            EXPECT_EQ(shownGuns(), held);
            EXPECT_EQ(currentGunTags(), held);
            EXPECT_EQ(reserveOf(k), reserve + (sold ? (k.heavy ? 10 : 120) : 0));
            EXPECT_EQ(heavyAmmoUi->activeSelf(), !sold || k.heavy);
            EXPECT_EQ(ammoUi->activeSelf(), !sold || !k.heavy);
        }
    }
    EXPECT_TRUE(errors().empty()) << errors().front();
}

TEST_F(EnableObjectOnCollideTest, TheGunInHandIsToppedUpWithoutACharge) {
    for (const Kind& k : kKinds) {
        EnableObjectOnCollide& s = station(k.gun);
        // With 0 coins the top-up cannot depend on the balance; with the full price a wrongly
        // taken charge would show as a balance of 0.
        for (const std::int32_t coins : {0, k.price}) {
            SCOPED_TRACE(std::string(k.gun) + " in hand with " + std::to_string(coins) + " coins");
            holdOnly(k.gun);
            keeper->coins = coins;
            const std::int32_t reserve = reserveOf(k);
            s.BuyGun();
            EXPECT_EQ(keeper->coins, coins);
            EXPECT_EQ(reserveOf(k), reserve + (k.heavy ? 10 : 120));
            EXPECT_EQ(currentGunTags(), Strings{k.gun});
        }
    }
}

TEST_F(EnableObjectOnCollideTest, ExactlyOneGunIsHeldAndTaggedAfterEveryPurchase) {
    keeper->coins = 100000;
    // Sniper appears twice in a row to cover a purchase of the gun in hand, and RPG returns at the
    // end after guns of both kinds.
    const char* order[] = {"SMG", "UMP", "Sniper", "Sniper", "RPG", "M4", "PizzaGun", "AK47", "RPG"};
    for (const char* name : order) {
        SCOPED_TRACE(name);
        station(name).BuyGun();
        EXPECT_EQ(shownGuns(), Strings{name});
        EXPECT_EQ(currentGunTags(), Strings{name});
        frames(1);
    }
    // A gun left showing under "Gun" and a hidden one still tagged "CurrentGun" are put away as well.
    gun("SR9")->setActive(true);
    gun("Deagle")->setTag("CurrentGun");
    gun("Deagle")->setActive(false);
    // UMP is neither of the two disturbed guns, so the purchase has to put away guns that it
    // neither sells nor replaces.
    station("UMP").BuyGun();
    EXPECT_EQ(shownGuns(), Strings{"UMP"});
    EXPECT_EQ(currentGunTags(), Strings{"UMP"});
    EXPECT_TRUE(gunRest->activeSelf()) << "what is not a gun stays as it is";
}

TEST_F(EnableObjectOnCollideTest, TheHudShowsTheBoughtGunsCountsEvenWhenItsReserveIsFull) {
    EnableObjectOnCollide& m4 = station("M4");
    keeper->coins = 1000;
    m4.BuyGun();
    frames(1);  // the M4's first frame: a full magazine of 20
    holdOnly("M9");
    launcher("M4").ExtraAmmo = 998;  // too full to take another 120
    ammoText->setText("17|60");      // the M9's
    // No frame runs before the check, so the text must be written by the purchase itself; another
    // 120 does not fit on top of 998 and the reserve stays put.
    m4.BuyGun();
    EXPECT_EQ(launcher("M4").ExtraAmmo, 998);
    EXPECT_EQ(ammoText->text, "20|998");

    EnableObjectOnCollide& rpg = station("RPG");
    rpg.BuyGun();
    frames(1);
    EXPECT_EQ(heavyAmmoText->text, "20|20") << "the heavy reserve, on the heavy text";
    EXPECT_FALSE(ammoUi->activeSelf());
}

TEST_F(EnableObjectOnCollideTest, NothingChangesWhileAGunIsBusy) {
    EnableObjectOnCollide& s = station("Sniper");
    // 500 exactly covers the Sniper: a sale would leave 0, and the refresh would then swap the buy
    // control for the sign.
    keeper->coins = 500;
    host().deliverTriggerEnter(s.object(), *playerCollider);
    BasicLauncher::reloading = true;
    chainsawOut();
    s.BuyGun();
    // Longer than the 0.2 s after which a purchase refreshes the display, so a delayed refresh
    // would have run by now.
    step(0.3);
    EXPECT_EQ(keeper->coins, 500);
    EXPECT_EQ(shownGuns(), Strings{});
    EXPECT_EQ(currentGunTags(), Strings{"M9"});
    EXPECT_TRUE(chainsaw->activeSelf());
    EXPECT_TRUE(weaponSwitch->weaponswitched) << "still in melee";
    EXPECT_EQ(launcher("Sniper").ExtraAmmo, 60);
    EXPECT_EQ(signs(s), Strings{"buy"}) << "no refresh either";
}

TEST_F(EnableObjectOnCollideTest, TheDisplayFollowsThePlayerAndTheBalance) {
    EnableObjectOnCollide& s = station("Sniper");
    // 499 and 500 lie on either side of the Sniper's price; a zero and a negative balance get the
    // same sign as a short one.
    const struct {
        std::int32_t coins;
        Strings shown;
    } cases[] = {
        {499, {"not enough"}}, {500, {"buy"}}, {4000, {"buy"}}, {0, {"not enough"}}, {-5, {"not enough"}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.coins);
        keeper->coins = c.coins;
        host().deliverTriggerEnter(s.object(), *zombieCollider);
        EXPECT_EQ(signs(s), Strings{}) << "only the player counts";
        host().deliverTriggerEnter(s.object(), *playerCollider);
        EXPECT_EQ(signs(s), c.shown);
        host().deliverTriggerExit(s.object(), *zombieCollider);
        EXPECT_EQ(signs(s), c.shown);
        host().deliverTriggerExit(s.object(), *playerCollider);
        EXPECT_EQ(signs(s), Strings{});
    }

    // 500 coins at the sniper's station: the sniper for all of them, and the sign 0.2 s later.
    keeper->coins = 500;
    host().deliverTriggerEnter(s.object(), *playerCollider);
    s.BuyGun();
    EXPECT_EQ(keeper->coins, 0);
    EXPECT_EQ(launcher("Sniper").ExtraAmmo, 180);
    // 0.18 s falls short of the 0.2 s delay and the further 0.02 s reaches it, so the old display
    // must hold until then.
    step(0.18);
    EXPECT_EQ(signs(s), Strings{"buy"});
    step(0.02);
    EXPECT_EQ(signs(s), Strings{"not enough"});
}

// A row costs nothing when the selected gun is the station's own, even though the chainsaw hides
// it: Sniper with Sniper leaves 1000, M9 with M4 leaves 900.
TEST_F(EnableObjectOnCollideTest, BuyingWithTheChainsawOutBringsTheStationsGunOut) {
    const struct {
        const char* selected;
        const char* station;
        std::int32_t charged;
    } cases[] = {{"M9", "M4", 100}, {"Sniper", "Sniper", 0}, {"RPG", "SMG", 50}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.station) + " with the chainsaw out and the " + c.selected + " selected");
        holdOnly(c.selected);
        chainsawOut();
        keeper->coins = 1000;
        station(c.station).BuyGun();
        EXPECT_EQ(keeper->coins, 1000 - c.charged) << "the selected gun counts as in hand";
        EXPECT_FALSE(chainsaw->activeSelf());
        EXPECT_EQ(shownGuns(), Strings{c.station});
        EXPECT_EQ(weaponSwitch->CurrentGun.get(), gun(c.station)) << "the switch's own note follows";
    }
    station("UMP").BuyGun();
    EXPECT_EQ(shownGuns(), Strings{"UMP"});
    EXPECT_FALSE(chainsaw->activeSelf());
}

TEST_F(EnableObjectOnCollideTest, LevelDataThatCannotSellIsRefusedWithItsReason) {
    // spoil breaks one thing in an otherwise working M4 station. The lambdas capture nothing, so
    // they convert to plain function pointers, and the object outside the player's hands is passed
    // in instead.
    const struct {
        const char* what;
        void (*spoil)(EnableObjectOnCollide&, SceneObject& elsewhere);
        const char* reason;
    } cases[] = {
        {"no gun flag", [](EnableObjectOnCollide& s, SceneObject&) { s.isM4 = false; }, "exactly one"},
        {"two gun flags", [](EnableObjectOnCollide& s, SceneObject&) { s.isAK = true; }, "exactly one"},
        {"no gun", [](EnableObjectOnCollide& s, SceneObject&) { s.EnableGun = nullptr; }, "EnableGun"},
        {"a gun elsewhere",
         [](EnableObjectOnCollide& s, SceneObject& elsewhere) { s.EnableGun = &elsewhere; }, "EnableGun"},
        {"no score keeper", [](EnableObjectOnCollide& s, SceneObject&) { s.CoinsInt = nullptr; },
         "score keeper"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new station for each row keeps one row's damage out of the next.
        EnableObjectOnCollide& s = station("M4");
        c.spoil(s, *smallBooth);
        // Ten times the M4's price, so a refusal can only come from the damaged wiring.
        keeper->coins = 1000;
        // Cleared last, so the single error counted below is the one BuyGun logs.
        clearLog();
        s.BuyGun();
        EXPECT_EQ(keeper->coins, 1000);
        EXPECT_EQ(shownGuns(), Strings{"M9"});
        EXPECT_EQ(launcher("M4").ExtraAmmo, 60);
        // Stops the test here if the count is wrong, because the lines below read errors()[0].
        ASSERT_EQ(errors().size(), 1u);
        EXPECT_NE(errors()[0].find("M4Station"), std::string::npos) << errors()[0];
        EXPECT_NE(errors()[0].find(c.reason), std::string::npos) << errors()[0];
    }
}

}  // namespace
}  // namespace gm::test
