#pragma once
// The player's comfort settings, stored with the other settings and off by default:
//   "reduce flashing": lamp flicker, lightning strikes and film noise calmed, so that no frame
//                      changes the whole screen's brightness by more than a tenth;
//   "no jump scares":  the scare pictures and roars are skipped, the screen effects kept gentle.
// Both are read where they act, each time they act, so a change in the options screen holds at once.

#include <string_view>

#include "host/store/Settings.h"

namespace game::comfort {

inline constexpr std::string_view kReduceFlashingKey = "ReduceFlashing";  // int, 1 = on
inline constexpr std::string_view kNoJumpScaresKey = "NoJumpScares";      // int, 1 = on

// The largest change of the whole screen's mean brightness from one frame to the next that the
// calmed effects allow (a fraction of full brightness).
inline constexpr float kMaxLuminanceStep = 0.10f;

inline bool reduceFlashing(const gm::Settings& settings) {
    return settings.getInt(kReduceFlashingKey, 0) == 1;
}

inline bool noJumpScares(const gm::Settings& settings) {
    return settings.getInt(kNoJumpScaresKey, 0) == 1;
}

}  // namespace game::comfort
