// The ammunition booths: the sign each check shows by the balance and the held gun's answer (from a
// clean slate every time), walking in and out, and a purchase through the buy control's two calls
// with the check 0.2 s later.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shops/AmmoShop.h"
#include "shops/ShopFixture.h"
#include "weapons/HoldGun.h"

namespace gm::test {
namespace {

using Strings = std::vector<std::string>;

// Sets up a small and a heavy booth that share the fixture's score keeper, guns and player, while
// each has four sign objects of its own. The tests drive a booth by a direct check or by trigger
// events and read the result from which signs are active.
class AmmoShopTest : public ShopFixture {
protected:
    AmmoShopTest() {
        small = &booth(*smallBooth);
        small->isAmmo = true;
        heavy = &booth(*heavyBooth);
        heavy->isHeavyAmmo = true;
    }
    // Builds the parts common to both booths; the caller sets the kind afterwards. The signs are
    // children of the booth and start hidden, and CoinsInt leads to the keeper's object, where the
    // balance is kept.
    AmmoShop& booth(SceneObject& o) {
        add<BoxCollider>(o).isTrigger = true;
        AmmoShop& b = add<AmmoShop>(o);
        b.CoinsInt = &keeper->object();
        b.ActivateSmallAmmo = &make("ActivateSmallAmmo", &o, false);
        b.ActivateHeavyAmmo = &make("ActivateHeavyAmmo", &o, false);
        b.AmmoFull = &make("AmmoFull", &o, false);
        b.NotEnoughcoins = &make("NotEnoughcoins", &o, false);
        return b;
    }
    // The order is fixed, so a test can compare the whole list and catch a second sign left
    // showing.
    static Strings signs(const AmmoShop& b) {
        Strings out;
        if (b.ActivateSmallAmmo->activeSelf()) out.push_back("small");
        if (b.ActivateHeavyAmmo->activeSelf()) out.push_back("heavy");
        if (b.AmmoFull->activeSelf()) out.push_back("full");
        if (b.NotEnoughcoins->activeSelf()) out.push_back("not enough");
        return out;
    }
    // Puts the booth in a state no single check should produce, to prove that a check hides old
    // signs before it shows its own.
    static void showAll(AmmoShop& b) {
        for (const ObjectRef* sign :
             {&b.ActivateSmallAmmo, &b.ActivateHeavyAmmo, &b.AmmoFull, &b.NotEnoughcoins})
            (*sign)->setActive(true);
    }

    // Both are set in the constructor and used by the tests without a null check.
    AmmoShop* small = nullptr;
    AmmoShop* heavy = nullptr;
};

TEST_F(AmmoShopTest, EachCheckShowsOneSignByTheBalanceAndTheHeldGunsReserve) {
    // The rows sit on both sides of each limit: 99 coins are too few and 100 are enough, 998
    // rounds are still offered more and 999 are full. 1117 is full as well, so the test must be
    // for at least 999 and not for equality.
    const struct {
        const char* what;
        bool heavyBooth;
        const char* held;  // nullptr: the chainsaw is out
        std::int32_t coins;
        std::int32_t reserve;  // of the held gun, heavy at the heavy booth
        bool stale;            // every sign shown by earlier checks
        Strings shown;
    } cases[] = {
        {"too few coins", false, "M9", 99, 60, false, {"not enough"}},
        {"too few coins after a buy", false, "M9", 99, 60, true, {"not enough"}},
        {"the price", false, "M9", 100, 60, false, {"small"}},
        {"998 rounds are still offered", false, "M9", 100, 998, false, {"small"}},
        {"a full reserve", false, "M9", 100, 999, false, {"full"}},
        {"a reserve that filled up", false, "M9", 5000, 1117, true, {"full"}},
        {"a heavy gun's own reserve is asked", false, "RPG", 100, 60, false, {"small"}},
        {"no gun in hand", false, nullptr, 100, 60, true, {}},
        {"heavy, too few coins", true, "RPG", 99, 10, false, {"not enough"}},
        {"heavy, the price", true, "RPG", 100, 10, false, {"heavy"}},
        {"heavy, the pizza gun", true, "PizzaGun", 100, 10, false, {"heavy"}},
        {"heavy, a full reserve", true, "PizzaGun", 100, 999, true, {"full"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        AmmoShop& b = c.heavyBooth ? *heavy : *small;
        // A row without a gun still holds the M9 and then takes the chainsaw out, so the empty
        // result comes from the chainsaw and not from a missing gun.
        holdGun(*gun(c.held ? c.held : "M9"));
        if (!c.held) chainsawOut();
        // The reserve is set on the side that matches the booth, not the gun: the RPG at the small
        // booth is judged by its ExtraAmmo.
        BasicLauncher& l = launcher(c.held ? c.held : "M9");
        (c.heavyBooth ? l.HeavyExtraAmmo : l.ExtraAmmo) = c.reserve;
        keeper->coins = c.coins;
        if (c.stale) showAll(b);
        b.Check();
        EXPECT_EQ(signs(b), c.shown);
        EXPECT_EQ(keeper->coins, c.coins) << "a check charges nothing";
        // Puts the chainsaw away again, so the next row starts with a gun in hand.
        chainsaw->setActive(false);
    }
    EXPECT_TRUE(errors().empty()) << errors().front();
}

// Two purchases at 100 coins each, with the signs read before and after each delayed check.
TEST_F(AmmoShopTest, WalkingInAndBuyingRaisesTheReserveAndTheSignsFollowAFifthOfASecondLater) {
    keeper->coins = 200;
    host().deliverTriggerEnter(*smallBooth, *zombieCollider);
    EXPECT_EQ(signs(*small), Strings{}) << "only the player counts";
    host().deliverTriggerEnter(*smallBooth, *playerCollider);
    EXPECT_TRUE(small->Active);
    EXPECT_EQ(signs(*small), Strings{"small"});

    // The buy control's two calls.
    keeper->ammocost();
    small->CheckWhichButtonToDisplay();
    EXPECT_EQ(keeper->coins, 100);
    EXPECT_EQ(launcher("M9").ExtraAmmo, 180);
    EXPECT_EQ(ammoText->text, "20|180");
    step(0.18);
    EXPECT_EQ(signs(*small), Strings{"small"});
    // 0.18 + 0.02 reaches the 0.2 s of the delayed check. It finds 100 coins, still the price, so
    // the sign stays; after the second buy the balance is 0 and the sign changes.
    step(0.02);
    EXPECT_EQ(signs(*small), Strings{"small"}) << "still 100 coins";
    keeper->ammocost();
    small->CheckWhichButtonToDisplay();
    step(0.2);
    EXPECT_EQ(signs(*small), Strings{"not enough"});
    EXPECT_EQ(launcher("M9").ExtraAmmo, 300);

    // A zombie that leaves must not close the booth while the player is still inside.
    host().deliverTriggerExit(*smallBooth, *zombieCollider);
    EXPECT_EQ(signs(*small), Strings{"not enough"});
    host().deliverTriggerExit(*smallBooth, *playerCollider);
    EXPECT_FALSE(small->Active);
    EXPECT_EQ(signs(*small), Strings{});
    EXPECT_TRUE(errors().empty()) << errors().front();
}

TEST_F(AmmoShopTest, TheHeavyBoothSellsTenRoundsToTheRocketLauncherUntilItIsFull) {
    holdGun(*gun("RPG"));
    // The reserve starts below 999, so the booth sells, and ten rounds take it to 1000, past the
    // limit. The 900 coins left rule out the balance as the reason for the last sign.
    launcher("RPG").HeavyExtraAmmo = 990;
    keeper->coins = 1000;
    host().deliverTriggerEnter(*heavyBooth, *playerCollider);
    EXPECT_EQ(signs(*heavy), Strings{"heavy"});
    keeper->heavyammocost();
    heavy->CheckWhichButtonToDisplay();
    EXPECT_EQ(launcher("RPG").HeavyExtraAmmo, 1000);
    EXPECT_EQ(keeper->coins, 900);
    step(0.2);
    EXPECT_EQ(signs(*heavy), Strings{"full"}) << "no buy control left to pay for nothing";
}

TEST_F(AmmoShopTest, ABoothWithoutAScoreKeeperSaysSoAndShowsNothing) {
    // The link is cut but the keeper still has 500 coins, enough to buy, so the empty signs are
    // due to the missing link. The one error must name the booth's object, so that the faulty
    // booth can be found in the scene.
    small->CoinsInt = nullptr;
    keeper->coins = 500;
    host().deliverTriggerEnter(*smallBooth, *playerCollider);
    EXPECT_EQ(signs(*small), Strings{});
    ASSERT_EQ(errors().size(), 1u);
    EXPECT_NE(errors()[0].find("SmallAmmoBooth"), std::string::npos) << errors()[0];
}

}  // namespace
}  // namespace gm::test
