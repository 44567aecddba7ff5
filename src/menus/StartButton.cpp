/*
 * Passes a button's scene index to the current scene manager, and does nothing when there is none.
 */
#include "menus/StartButton.h"

#include "host/level/SceneManager.h"

void StartButton::LoadScene(std::int32_t Level) {
    if (gm::SceneManager* scenes = gm::SceneManager::current())
        scenes->loadScene(Level, gm::LoadMode::Single);
}

GM_REGISTER(StartButton, "StartButton", gm::Component) {
    t.method<&StartButton::LoadScene>("LoadScene");
}
