/*
 * Loads the level in the background while a label counts up. Two things run side by side: the
 * loadLevel sequence writes the count and releases the level, while onUpdate waits for an object
 * tagged as the player, then writes the final text and opens the continue button. Both write the
 * same Loading label. LoadScene ends the screen.
 */
#include "menus/LoadOnClick.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "core/Messages.h"
#include "host/core/Host.h"
#include "host/level/SceneManager.h"
#include "menus/LoadStartMenu.h"

// Negative times count as 0. At 1.5 s the 22.5 points become 22; at 7 s the 105 points are cut to
// 99.
float LoadOnClick::shownProgress(double seconds) {
    // nearbyint rounds halves to the even neighbour in the default rounding mode.
    const double points = std::nearbyint(std::max(0.0, seconds) * kPointsPerSecond);
    return static_cast<float>(std::min<double>(kMostShownWhileLoading, points));
}

void LoadOnClick::onStart() {
    startSequence(loadLevel());
}

gm::Sequence LoadOnClick::loadLevel() {
    co_await gm::nextFrame();
    gm::SceneManager* scenes = gm::SceneManager::current();
    if (!scenes) co_return;
    const std::shared_ptr<gm::SceneLoad> load = scenes->loadSceneAsync(LoadStartMenu::kLevelScene);
    // Set before the sequence next yields, so no frame passes with activation still allowed.
    load->allowSceneActivation = false;
    while (!load->isDone()) {
        simulatedprogress = shownProgress(host().clock().time());
        if (gm::Text* text = Loading.get())
            text->setText(std::to_string(static_cast<int>(simulatedprogress)) + "%");
        if (load->progress() >= kReadyProgress) load->allowSceneActivation = true;
        co_await gm::nextFrame();
    }
}

void LoadOnClick::onUpdate() {
    if (!host().findWithTag(tag::Player)) return;
    if (gm::Text* text = Loading.get(); text && text->text != kDoneText)
        text->setText(std::string(kDoneText));
    LoadStartMenu::offerContinue(loadingImage.get());
}

void LoadOnClick::LoadScene() {
    // Nothing below uses instance state of this component, whose object is being destroyed.
    host().destroy(&object());
    gm::SceneManager* scenes = gm::SceneManager::current();
    // Screens that do not come from the menu scene have nothing to unload.
    if (scenes && scenes->isLoaded(kMenuScene)) scenes->unloadSceneAsync(kMenuScene);
}

GM_REGISTER(LoadOnClick, "LoadOnClick", gm::Component) {
    t.field<&LoadOnClick::loadingImage>("loadingImage");
    t.field<&LoadOnClick::Loading>("Loading");
    t.field<&LoadOnClick::simulatedprogress>("simulatedprogress");
    t.method<&LoadOnClick::LoadScene>("LoadScene");
}
