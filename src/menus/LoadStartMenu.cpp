/*
 * Carries an overlay from the launch scene into the level. onStart marks the object to survive and
 * schedules LoadScene; onUpdate then idles until the level is the active scene and offers the
 * continue button; DestroyLoadingScreen ends the overlay. refused_ switches off the load and the
 * per-frame work. offerContinue is static because LoadOnClick uses it as well.
 */
#include "menus/LoadStartMenu.h"

#include <string>

#include "core/Messages.h"
#include "host/core/Host.h"
#include "host/core/Scene.h"
#include "host/level/SceneManager.h"
#include "host/ui/Button.h"
#include "host/ui/Text.h"

void LoadStartMenu::onStart() {
    const gm::Scene* own = object().scene();
    if (own && own->name == kLevelScene) {
        refused_ = true;
        host().log().error("LoadStartMenu on \"" + object().name() + "\": the loading overlay is inside \"" +
                           std::string(kLevelScene) +
                           "\", which it would load again without end; it belongs in the launch scene");
        return;
    }
    // A single-mode load replaces the launch scene, so the overlay has to be marked before
    // LoadScene runs or it would go with that scene.
    object().setKeepAcrossLoads(true);
    invoke("LoadScene", kLoadDelay);
}

void LoadStartMenu::LoadScene() {
    // LoadScene is also registered by name, so it can be reached without the invoke in onStart.
    if (refused_) return;
    if (gm::SceneManager* scenes = gm::SceneManager::current())
        scenes->loadScene(kLevelScene, gm::LoadMode::Single);
}

void LoadStartMenu::onUpdate() {
    if (refused_) return;
    gm::SceneManager* scenes = gm::SceneManager::current();
    if (!scenes || scenes->activeSceneName() != kLevelScene) return;
    offerContinue(loadingImage.get());
    if (gm::SceneObject* info = loadinginfo.get()) info->setActive(false);
    scenes->unloadUnusedAssets();
}

// An empty button is ignored, and a missing Button or Text only skips its own step.
void LoadStartMenu::offerContinue(gm::SceneObject* button) {
    if (!button) return;
    if (auto* tap = button->getComponent<gm::Button>()) tap->interactable = true;
    // Written only when it differs: this runs every frame.
    if (auto* label = button->getComponentInChildren<gm::Text>(/*includeInactive=*/true);
        label && label->text != kContinueText)
        label->setText(std::string(kContinueText));
}

void LoadStartMenu::DestroyLoadingScreen() {
    // The leaderboard object answers FirstTime when it has the check; the message may go unanswered.
    if (gm::SceneObject* board = host().find(kLeaderboardObject))
        host().send(board, msg::FirstTime, gm::kNoArgument, gm::Receiver::Optional);
    else
        host().log().error("LoadStartMenu: the level has no \"" + std::string(kLeaderboardObject) +
                           "\" object to run the first-launch check on");
    // Runs in both cases, so a level without the leaderboard object still gets uncovered.
    host().destroy(&object());
}

GM_REGISTER(LoadStartMenu, "LoadStartMenu", gm::Component) {
    t.field<&LoadStartMenu::loadingImage>("loadingImage");
    t.field<&LoadStartMenu::loadinginfo>("loadinginfo");
    t.method<&LoadStartMenu::LoadScene>("LoadScene");
    t.method<&LoadStartMenu::DestroyLoadingScreen>("DestroyLoadingScreen");
}
