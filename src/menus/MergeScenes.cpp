/*
 * Starts one additive background load from onStart, unless the object's own scene is the one to be
 * added.
 */
#include "menus/MergeScenes.h"

#include <string>

#include "host/core/Host.h"
#include "host/core/Scene.h"
#include "host/level/SceneManager.h"

void MergeScenes::onStart() {
    gm::SceneManager* scenes = gm::SceneManager::current();
    if (!scenes) return;
    const gm::Scene* own = object().scene();
    // Compares build indices, not names; an object without a scene passes the check and loads.
    if (own && own->buildIndex == kMergedBuildIndex) {
        host().log().error("MergeScenes on \"" + object().name() + "\": its own scene \"" + own->name +
                           "\" is build index 1, which it would add again without end; nothing added");
        return;
    }
    scenes->loadSceneAsync(kMergedBuildIndex, gm::LoadMode::Additive);
}

GM_REGISTER(MergeScenes, "MergeScenes", gm::Component) {}
