#pragma once
// Whether the weapon controls are in play or behind a menu, read from the pause menu on the HUD canvas
// (the registry's TheCanvas), as every control of the player reads it.

class MyPauseMenu;

namespace weapons {

// The pause menu on the registry's TheCanvas; nullptr while there is none.
MyPauseMenu* pauseMenu();

// A run is under way and the game is not paused. Before the run (the start menu), while paused, and
// when there is no pause menu at all, the game is in a menu: desktop presses must not fire or aim
// behind it.
bool inPlay();

// The pause menu reports the game paused (false without a pause menu).
bool paused();

}  // namespace weapons
