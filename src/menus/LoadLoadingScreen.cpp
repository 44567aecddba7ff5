/*
 * On start, requests LoadStartMenu::kLevelScene in Single mode, with no delay or input. An
 * instance that sits in that very scene logs an error and loads nothing, since each load would
 * start it again. Without a SceneManager nothing happens.
 */
#include "menus/LoadLoadingScreen.h"

#include <string>

#include "host/core/Host.h"
#include "host/core/Scene.h"
#include "host/level/SceneManager.h"
#include "menus/LoadStartMenu.h"

void LoadLoadingScreen::onStart() {
    const gm::Scene* own = object().scene();
    if (own && own->name == LoadStartMenu::kLevelScene) {
        host().log().error("LoadLoadingScreen on \"" + object().name() + "\": it is inside \"" +
                           std::string(LoadStartMenu::kLevelScene) +
                           "\", which it would load again without end; nothing loaded");
        return;
    }
    if (gm::SceneManager* scenes = gm::SceneManager::current())
        scenes->loadScene(LoadStartMenu::kLevelScene, gm::LoadMode::Single);
}

GM_REGISTER(LoadLoadingScreen, "LoadLoadingScreen", gm::Component) {}
