/*
 * Holds the running score and the coin balance in memory between one read of the settings store at
 * start and the writes in Persist. Credits and prices go through addScore and addCoins, which
 * saturate the sum and then redraw the HUD. Guns, ammo and the mystery box test the balance first
 * and refuse when it falls short, while upgrade, armour and night vision charge regardless. The
 * table at the end registers fields and operations by name; chargeForGun is not in it, so a caller
 * that needs its result calls it from C++.
 */
#include "core/Score.h"

#include <cassert>
#include <iterator>
#include <string>

#include "core/GetReferences.h"
#include "core/Messages.h"
#include "core/Prices.h"
#include "core/Saturating.h"
#include "host/core/Host.h"
#include "host/ui/Text.h"

namespace HighScore {

void Score::onStart() {
    // Both reads replace whatever the registered fields held before, and a key that was never
    // stored counts as 0.
    highScore = host().settings().getInt(highScoreKey, 0);
    coins = host().settings().getInt(CoinsKey, 0);
    // Set only after both reads, because Persist takes it as the sign that coins holds the stored
    // balance plus this run's changes.
    loaded_ = true;
    if (gm::Text* t = guiScore.get()) t->setText("0");
    if (gm::Text* t = coinsText.get()) t->setText("0");
}

void Score::DisplayScoreAndCoins() {
    if (gm::Text* t = guiScore.get()) t->setText(std::to_string(score));
    if (gm::Text* t = coinsText.get()) t->setText(std::to_string(coins));
}

void Score::addScore(std::int32_t points) {
    // The doubling is plain 32-bit arithmetic done before the saturating sum. The callers here
    // pass at most 200, so it yields at most 400; in hard mode a React call adds 100 instead of
    // 50.
    score = game::saturatingAdd(score, hardmode ? points * 2 : points);
    DisplayScoreAndCoins();
}

void Score::addCoins(std::int32_t amount) {
    // A negative amount is a charge. There is no floor at 0 here, so a price that must not
    // overdraw has to be tested by the caller before this call.
    coins = game::saturatingAdd(coins, amount);
    DisplayScoreAndCoins();
}

void Score::React() {
    addScore(50);
}
void Score::React1() {
    addScore(100);
}
void Score::React2() {
    addScore(150);
}

void Score::DoublePoints() {
    addScore(20);
    host().log().info("doublepoints?");
}
void Score::DoublePoints1() {
    addScore(100);
    host().log().info("doublepoints?");
}
void Score::DoublePoints2() {
    addScore(200);
    host().log().info("doublepoints?");
}

void Score::MoneyDrop() {
    addCoins(game::price::kMoneyDrop);
}
void Score::VideoReward() {
    addCoins(game::price::kVideoReward);
}

bool Score::chargeForGun(WallGun gun) {
    using namespace game::price;
    // The enum value is the index, so the order must follow the WallGun enumerators: SMG is 2 and
    // picks kSMG, the third entry. A gun added to the enum needs its price at the same place.
    static constexpr std::int32_t kPrices[] = {kSniper, kM4, kSMG, kRPG, kAK47, kUMP, kPizzaGun};
    const auto index = static_cast<std::size_t>(gun);
    assert(index < std::size(kPrices) && "chargeForGun: pass one of the WallGun values");
    // Where assert is compiled out, this range test still turns a bad value into a refusal before
    // the table is read. A balance equal to the price is enough and leaves 0.
    if (index >= std::size(kPrices) || coins < kPrices[index]) return false;
    addCoins(-kPrices[index]);
    return true;
}

// The GunCost operations drop the result of chargeForGun, so their caller cannot tell a refusal
// from a sale.
void Score::GunCostSMG() {
    chargeForGun(WallGun::SMG);
}
void Score::GunCostUMP() {
    chargeForGun(WallGun::UMP);
}
void Score::GunCostM4() {
    chargeForGun(WallGun::M4);
}
void Score::GunCostAK() {
    chargeForGun(WallGun::AK);
}
void Score::GunCostSniper() {
    chargeForGun(WallGun::Sniper);
}
void Score::GunCostRPG() {
    chargeForGun(WallGun::RPG);
}
void Score::GunCostPizzaGun() {
    chargeForGun(WallGun::PizzaGun);
}

void Score::ammocost() {
    if (coins < game::price::kAmmo) return;
    addCoins(-game::price::kAmmo);
    // Reached only once the price is taken, so a refused purchase sends no message. The receiver
    // is the registry's Player at this moment, not a reference kept by this class.
    host().broadcast(GetReferences::Player.get(), msg::BuyAmmo);
}

void Score::heavyammocost() {
    if (coins < game::price::kHeavyAmmo) return;
    addCoins(-game::price::kHeavyAmmo);
    host().broadcast(GetReferences::Player.get(), msg::BuyHeavyAmmo);
}

// The caller learns from the result whether to go on; a refusal leaves the coins and the HUD
// untouched.
bool Score::cost() {
    if (coins < game::price::kMysteryBox) {
        host().log().info("Not Enough Points");
        return false;
    }
    addCoins(-game::price::kMysteryBox);
    return true;
}

// Charges without looking at the balance: with 0 coins it leaves minus kUpgrade, which the HUD
// then shows and Persist stores.
void Score::UpgradeCost() {
    addCoins(-game::price::kUpgrade);
}
void Score::ArmorCost() {
    addCoins(-game::price::kArmour);
}
void Score::NightVisionCost() {
    addCoins(-game::price::kNightVision);
}

void Score::ishardmode() {
    hardmode = true;
}

// Runs when disabled and again at quit (quit hook, then the disable of the teardown), so a new best
// score is written, and announced, twice at quit: highScore is deliberately left as it was read.
void Score::Persist() {
    if (!loaded_) return;
    gm::Settings& store = host().settings();
    // The balance is saved on its own first, so it is stored whether or not the run set a new best
    // score.
    store.setInt(CoinsKey, coins);
    store.save();
    // Strictly greater: with a stored best of 500, a run of 500 changes nothing and a run of 501
    // is written.
    if (score > highScore) {
        store.setInt(highScoreKey, score);
        store.save();
        // Sent after the save, so a receiver that reads the best score from the store finds the
        // new one.
        host().send(dreamloPrefab.get(), msg::SetHighScore);
        host().send(dreamloPrefab.get(), msg::OnlyAddHighScoreWhenYouGetANewHighScore);
    }
}

}  // namespace HighScore

using HighScore::Score;
GM_REGISTER(Score, "HighScore.Score", gm::Component) {
    t.field<&Score::score>("score");
    t.field<&Score::highScore>("highScore");
    t.field<&Score::coins>("coins");
    t.field<&Score::highScoreKey>("highScoreKey");
    t.field<&Score::CoinsKey>("CoinsKey");
    t.field<&Score::guiScore>("guiScore");
    t.field<&Score::coinsText>("coinsText");
    t.field<&Score::hardmode>("hardmode");
    t.field<&Score::dreamloPrefab>("dreamloPrefab");
    t.method<&Score::React>("React");
    t.method<&Score::React1>("React1");
    t.method<&Score::React2>("React2");
    t.method<&Score::DoublePoints>("DoublePoints");
    t.method<&Score::DoublePoints1>("DoublePoints1");
    t.method<&Score::DoublePoints2>("DoublePoints2");
    t.method<&Score::MoneyDrop>("MoneyDrop");
    t.method<&Score::VideoReward>("VideoReward");
    t.method<&Score::GunCostSMG>("GunCostSMG");
    t.method<&Score::GunCostUMP>("GunCostUMP");
    t.method<&Score::GunCostM4>("GunCostM4");
    t.method<&Score::GunCostAK>("GunCostAK");
    t.method<&Score::GunCostSniper>("GunCostSniper");
    t.method<&Score::GunCostRPG>("GunCostRPG");
    t.method<&Score::GunCostPizzaGun>("GunCostPizzaGun");
    t.method<&Score::ammocost>("ammocost");
    t.method<&Score::heavyammocost>("heavyammocost");
    t.method<&Score::cost>("cost");
    t.method<&Score::UpgradeCost>("UpgradeCost");
    t.method<&Score::ArmorCost>("ArmorCost");
    t.method<&Score::NightVisionCost>("NightVisionCost");
    t.method<&Score::ishardmode>("ishardmode");
    t.method<&Score::DisplayScoreAndCoins>("DisplayScoreAndCoins");
}
