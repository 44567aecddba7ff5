#pragma once
// What a replay of this game keeps and what its state hash leaves out (host/input/Replay.h,
// host/level/SceneDump.h).

#include <array>
#include <string_view>

#include "host/level/SceneDump.h"

namespace game {

// The stored settings the game reads as a run starts and that change how it plays: best score,
// coins and revive points (what the shops and unlocks start from), the retry and first-launch
// flags with the player's name (which screen opens), the view, the comfort settings and the
// controls. Not kept: the window's size and mode (a replay plays headless; the screen size comes
// with the input events), and the board's address and codes (a replay never reaches the board,
// and a code never goes into a file the player may share).
inline constexpr std::array<std::string_view, 17> kReplayedSettings = {
    "HighScore",
    "Coins",
    "RevivePoints",
    "TryAgain",
    "FirstTimeStartingGame1",
    "UsernameKey",
    "fieldOfView",
    "volume",
    "speed",
    "sensitivity",
    "ReduceFlashing",
    "NoJumpScares",
    "input.bindings",
    "input.lookSensitivity",
    "input.lookSensitivityX",
    "input.lookSensitivityY",
    "input.invertY",
};

// Fields that differ between two runs of the same play: the board's address (a port the system
// hands out), its codes, and the rows it sent back (they arrive when the network brings them, and a
// replay has no board); and the name the first launch's prompt offers (SuggestedName draws it from
// the system's random source), in the prompt's field and in the board client. A name the player
// typed is left out with it.
inline constexpr std::array<gm::UnhashedField, 6> kUnhashedFields = {{
    {"dreamloLeaderBoard", "dreamloWebserviceURL"},
    {"dreamloLeaderBoard", "privateCode"},
    {"dreamloLeaderBoard", "publicCode"},
    {"dreamloLeaderBoard", "highScores"},
    {"dreamloLeaderBoard", "Username"},
    {"UI.InputField", "text"},
}};

}  // namespace game
