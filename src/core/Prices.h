#pragma once
// Every coin amount of the shops, in one place: what the score keeper credits and charges, and what
// the buy controls and booth panels compare the balance with. A control shows "buy" when the balance
// covers the price, so the price a panel asks for and the amount the keeper takes must be the same
// constant. All amounts are coins, positive; the keeper subtracts the prices.

#include <cstdint>

namespace game::price {

// Credits.
inline constexpr std::int32_t kMoneyDrop = 100;    // the money-drop power-up picked up
inline constexpr std::int32_t kVideoReward = 250;  // a watched video (bound in level data)

// Wall-gun stations, one gun each. Charged only when the balance covers them. The pizza gun, a heavy
// gun with half the rocket's punch, costs half the rocket launcher.
inline constexpr std::int32_t kSMG = 50;
inline constexpr std::int32_t kUMP = 75;
inline constexpr std::int32_t kM4 = 100;
inline constexpr std::int32_t kAK47 = 100;
inline constexpr std::int32_t kSniper = 500;
inline constexpr std::int32_t kRPG = 500;
inline constexpr std::int32_t kPizzaGun = 250;

// Ammo booths: the held gun's reserve topped up by one purchase (120 ordinary or 10 heavy rounds).
// Charged only when the balance covers it.
inline constexpr std::int32_t kAmmo = 100;
inline constexpr std::int32_t kHeavyAmmo = 100;

// Mystery box: a random gun. Charged only when the balance covers it.
inline constexpr std::int32_t kMysteryBox = 500;

// Charged without a test of the balance: their shops test it before they charge.
inline constexpr std::int32_t kUpgrade = 2500;    // the upgrade machine, per weapon upgraded
inline constexpr std::int32_t kArmour = 100;      // armour booth: armour back to full (30)
inline constexpr std::int32_t kNightVision = 25;  // night-vision booth

}  // namespace game::price
