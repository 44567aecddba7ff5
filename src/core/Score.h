#pragma once
// The score keeper of a run: the points of the run (score), the best score ever stored and the
// coin balance, the only currency of the shops. Kills credit points; money drops and the video
// reward credit coins; every shop price is paid through one of the operations below. When it is
// disabled (the level is left or reloaded) and when the application quits it stores the balance,
// and a new best score, and then asks its leaderboard object to submit the best score.
//
// Display rule: every operation that changes score or coins then writes both HUD texts, guiScore
// with the score and coinsText with the balance, in plain decimal (a leading minus when negative).
// Before the first change both read "0": the stored balance shows only from then on.
//
// A keeper that is disabled before its first frame has not read the store yet and writes nothing,
// so a level left at once never overwrites the stored balance with 0.
//
// Sums saturate at the limits of a 32-bit integer (core/Saturating.h).

#include <cstdint>
#include <string>

#include "host/core/Register.h"

namespace gm {
class Text;
}

namespace HighScore {

// The guns the wall stations sell, each at its own price (core/Prices.h).
enum class WallGun : std::uint8_t { Sniper, M4, SMG, RPG, AK, UMP, PizzaGun };

class Score : public gm::Component {
    GM_COMPONENT(Score)
public:
    std::int32_t score = 0;      // points of this run; never stored as such
    std::int32_t highScore = 0;  // best score, read once before the first frame and not changed after
    std::int32_t coins = 0;      // balance, read once before the first frame; may go negative
    std::string highScoreKey = "HighScore";
    std::string CoinsKey = "Coins";
    gm::Ref<gm::Text> guiScore;
    gm::Ref<gm::Text> coinsText;
    bool hardmode = false;        // kills are worth twice as much; nothing clears it during a run
    gm::ObjectRef dreamloPrefab;  // the leaderboard object

    // Kill credits (hard mode doubles each).
    void React();          // plain zombie: +50
    void React1();         // fire zombie: +100
    void React2();         // slime zombie: +150
    void DoublePoints();   // plain zombie under double points: +20 (less than without, as designed)
    void DoublePoints1();  // fire zombie under double points: +100
    void DoublePoints2();  // slime zombie under double points: +200
    // Coin credits and prices; the amounts are in core/Prices.h.
    void MoneyDrop();    // +kMoneyDrop
    void VideoReward();  // +kVideoReward
    // A wall gun's price, taken only when the balance covers it; true when it was taken. A station
    // hands out its gun only on true. The GunCost... operations are the same for one gun each.
    bool chargeForGun(WallGun gun);
    void GunCostSMG();       // -kSMG
    void GunCostUMP();       // -kUMP
    void GunCostM4();        // -kM4
    void GunCostAK();        // -kAK47
    void GunCostSniper();    // -kSniper
    void GunCostRPG();       // -kRPG
    void GunCostPizzaGun();  // -kPizzaGun
    void ammocost();         // needs kAmmo: -kAmmo, then "BuyAmmo" to the held gun
    void heavyammocost();    // needs kHeavyAmmo: -kHeavyAmmo, then "BuyHeavyAmmo" to the held gun
    bool cost();             // needs kMysteryBox: -kMysteryBox, true; else "Not Enough Points", false
    void UpgradeCost();      // -kUpgrade, no guard
    void ArmorCost();        // -kArmour, no guard
    void NightVisionCost();  // -kNightVision, no guard

    void ishardmode();
    void DisplayScoreAndCoins();

protected:
    void onStart() override;
    void onDisable() override { Persist(); }
    void onApplicationQuit() override { Persist(); }

private:
    void addScore(std::int32_t points);
    void addCoins(std::int32_t amount);
    void Persist();

    bool loaded_ = false;  // the store was read
};

}  // namespace HighScore
