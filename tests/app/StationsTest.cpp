// The gun and ammunition stations of BigScene, through the real executable: with coins stored by an
// earlier run, the player starts the run, walks into the small-ammo booth or up to the SMG's wall
// station and taps its buy button; the scene dump and the store at exit show what was bought and paid.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <regex>
#include <string>
#include <tuple>

#include "core/Prices.h"
#include "fixtures/PlayedRun.h"
#include "fixtures/RunGame.h"

namespace {

namespace fs = std::filesystem;
using gm::test::Dump;
using gm::test::play;
using gm::test::Played;

const std::string kStart = "0.50 key down Return\n0.55 key up Return\n";  // START has the focus
// The middle of a booth's or station's buy button: its panel sits at a fifth of the screen's height,
// the button at the panel's foot (1280 x 720, bottom-left origin).
const std::string kTapBuy = "4.00 touch began 1 640 116\n4.05 touch ended 1 640 116\n";
const std::string kUseKey = "4.00 key down E\n4.05 key up E\n";  // the keyboard's "Use"
const std::string kController = "Player/PlayerController";

class StationsTest : public ::testing::Test {
protected:
    StationsTest() : data_(fs::temp_directory_path() / ("gravemoor-stations-" + std::to_string(::getpid()))) {
        fs::remove_all(data_);
    }
    ~StationsTest() override { fs::remove_all(data_); }

    // The balance an earlier run left in the store.
    void storeCoins(int coins) { gm::test::storeInt(data_, "Coins", coins); }
    int storedCoins() { return gm::test::storedInt(data_, "Coins"); }
    Played run(const std::string& script, const std::string& tag) {
        return play(kStart + script, tag, 5.0, {}, data_);
    }

    // The guns under the controller tagged "CurrentGun", and those shown.
    static std::string currentGuns(const Dump& d, bool shown) {
        std::string out;
        for (const char* gun : {"M9", "SR9", "Deagle", "SMG", "RPG", "Sniper", "PlasmaGun", "M4", "AK47",
                                "PizzaGun", "UMP", "FlareGun"}) {
            const std::string path = kController + "/" + gun;
            const nlohmann::json* o = d.object(path);
            if (!o) continue;
            if (shown ? d.active(path) : o->value("tag", "") == "CurrentGun") out += std::string(gun) + " ";
        }
        return out;
    }

    // The log's unexpected error lines. The stations tell the weapon switch on PlayerController that a
    // gun was bought; while the controller carries none, that message is the one line left unanswered.
    static std::string unexpectedErrors(const Played& r) {
        bool hasSwitch = false;
        if (const nlohmann::json* o = r.dump->object(kController))
            for (const nlohmann::json& c : o->at("components"))
                hasSwitch |= c.value("type", "") == "WeaponSwitch";
        std::string errors = gm::test::unexpectedErrors(r.log);
        if (!hasSwitch)
            errors = std::regex_replace(
                errors, std::regex(R"(error: message "IfMeleeSwitchToGun" has no receiver[^\n]*\n)"), "");
        return errors;
    }

    fs::path data_;
};

TEST_F(StationsTest, TheSmallAmmoBoothSellsTheHeldPistol120RoundsForAHundredCoins) {
    storeCoins(100);
    // Right past the armour side of the path and back to the booth's counter, behind the start.
    const Played r =
        run("1.00 key down D\n2.45 key up D\n2.50 key down S\n3.50 key up S\n" + kTapBuy, "ammo");
    ASSERT_TRUE(r.dump);
    const Dump& d = *r.dump;
    EXPECT_EQ(d.fields("ScoreKeeper", "HighScore.Score").value("coins", -1), 0);
    EXPECT_EQ(d.textOf("HUD/Gui/CoinsText"), "0");
    EXPECT_EQ(d.textOf("HUD/Gui/AmmoText"), "17|180") << "the M9's 60 spare rounds and 120 bought";
    EXPECT_EQ(currentGuns(d, false), "M9 ");
    EXPECT_TRUE(d.active("SmallAmmoBooth/Panels/NotEnoughcoins")) << "the check 0.2 s after the purchase";
    EXPECT_FALSE(d.active("SmallAmmoBooth/Panels/ActivateSmallAmmo"));
    EXPECT_EQ(storedCoins(), 0);
    EXPECT_EQ(unexpectedErrors(r), "");
}

TEST_F(StationsTest, TheSmgStationHandsOverTheSmgWithOneAmmunitionPurchase) {
    storeCoins(100);
    // Left to the SMG's board at the near left of the path, then up to it; bought with the "Use" key
    // (the pointer is locked in play).
    const Played r = run("1.00 key down A\n1.80 key up A\n1.90 key down W\n3.15 key up W\n" + kUseKey, "smg");
    ASSERT_TRUE(r.dump);
    const Dump& d = *r.dump;
    EXPECT_EQ(d.fields("ScoreKeeper", "HighScore.Score").value("coins", -1), 50);
    EXPECT_EQ(currentGuns(d, false), "SMG ");
    EXPECT_EQ(currentGuns(d, true), "SMG ") << "one gun in hand";
    EXPECT_EQ(d.object(kController + "/M9")->value("tag", ""), "Gun");
    EXPECT_EQ(d.textOf("HUD/Gui/AmmoText"), "15|180") << "the SMG's full magazine, 60 spare and 120 bought";
    EXPECT_TRUE(d.active("HUD/Gui/AmmoText"));
    EXPECT_FALSE(d.active("HUD/Gui/HeavyAmmoText"));
    EXPECT_TRUE(d.active("GunStations/SMGStation/Panels/ActiveButton")) << "50 coins still buy another";
    EXPECT_EQ(storedCoins(), 50);
    EXPECT_EQ(unexpectedErrors(r), "");
}

// Each placed station and booth as the level wires it: the gun it hands out, the price it shows and
// the keeper charges, and its buy button's calls.
TEST_F(StationsTest, EveryStationIsWiredToItsGunAndPrice) {
    const struct {
        const char* gun;
        const char* flag;
        int price;
        bool heavy;
    } stations[] = {
        {"SMG", "isSMG", game::price::kSMG, false},
        {"UMP", "isUMP", game::price::kUMP, false},
        {"M4", "isM4", game::price::kM4, false},
        {"AK47", "isAK", game::price::kAK47, false},
        {"Sniper", "isSniper", game::price::kSniper, false},
        {"PizzaGun", "isPizzaGun", game::price::kPizzaGun, true},
    };
    const Played r = play("", "wiring", 0.1);
    ASSERT_TRUE(r.dump);
    const Dump& d = *r.dump;
    for (const auto& s : stations) {
        SCOPED_TRACE(s.gun);
        const std::string at = std::string("GunStations/") + s.gun + "Station";
        const nlohmann::json& f = d.fields(at, "EnableObjectOnCollide");
        int flags = 0;
        for (const char* flag : {"isSniper", "isM4", "isSMG", "isRPG", "isAK", "isUMP", "isPizzaGun"})
            flags += f.value(flag, false);
        EXPECT_EQ(flags, 1);
        EXPECT_TRUE(f.value(s.flag, false));
        EXPECT_EQ(f.value("Cost", -1), s.price) << "the price shown is the price taken";
        EXPECT_EQ(f.value("EnableGun", ""), kController + "/" + s.gun);
        EXPECT_EQ(f.value("CoinsInt", ""), "ScoreKeeper");
        EXPECT_EQ(f.value("HeavyAmmoUI", ""), "HUD/Gui/HeavyAmmoText");
        EXPECT_EQ(f.value("SmallAmmoUI", ""), "HUD/Gui/AmmoText");
        EXPECT_EQ(d.fields(at + "/Price", "UI.Text3D").value("text", ""), std::to_string(s.price) + " COINS");
        EXPECT_NE(d.textOf(at + "/Panels/ActiveButton/Message").find(std::to_string(s.price) + " coins"),
                  std::string::npos);
        const nlohmann::json& click =
            d.fields(at + "/Panels/ActiveButton/BuyButton", "UI.Button").at("onClick");
        ASSERT_EQ(click.size(), 1u);
        EXPECT_EQ(click[0].value("target", ""), at);
        EXPECT_EQ(click[0].value("method", ""), "BuyGun");
        EXPECT_FALSE(d.active(at + "/Panels/ActiveButton")) << "nothing shows until the player walks in";
        EXPECT_FALSE(d.active(at + "/Panels/NotEnoughCoins"));
    }
    for (const auto& [booth, flag, panel, price] :
         {std::tuple{"SmallAmmoBooth", "isAmmo", "ActivateSmallAmmo", "ammocost"},
          std::tuple{"HeavyAmmoBooth", "isHeavyAmmo", "ActivateHeavyAmmo", "heavyammocost"}}) {
        SCOPED_TRACE(booth);
        EXPECT_TRUE(d.fields(booth, "AmmoShop").value(flag, false));
        EXPECT_EQ(d.fields(booth, "AmmoShop").value("CoinsInt", ""), "ScoreKeeper");
        const nlohmann::json& click =
            d.fields(std::string(booth) + "/Panels/" + panel + "/BuyButton", "UI.Button").at("onClick");
        ASSERT_EQ(click.size(), 2u);
        EXPECT_EQ(click[0].value("method", ""), price);
        EXPECT_EQ(click[1].value("target", ""), booth);
        EXPECT_EQ(click[1].value("method", ""), "CheckWhichButtonToDisplay");
    }
    EXPECT_EQ(gm::test::unexpectedErrors(r.log), "");
}

}  // namespace
