/*
 * Answers both state questions from one lookup of the pause menu, so a missing canvas or menu
 * makes each of them false.
 */
#include "weapons/PlayState.h"

#include "core/GetReferences.h"
#include "menus/MyPauseMenu.h"

namespace weapons {

MyPauseMenu* pauseMenu() {
    const gm::SceneObject* canvas = GetReferences::TheCanvas.get();
    return canvas ? canvas->getComponent<MyPauseMenu>() : nullptr;
}

bool inPlay() {
    const MyPauseMenu* menu = pauseMenu();
    return menu && menu->gamestarted && !menu->isPaused;
}

// Not the negation of inPlay: with an unpaused menu and no run started, both are false.
bool paused() {
    const MyPauseMenu* menu = pauseMenu();
    return menu && menu->isPaused;
}

}  // namespace weapons
