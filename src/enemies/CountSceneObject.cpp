/*
 * Keeps a saturating count of enemies and turns it into a shown or hidden spawner only in update;
 * the other operations change the number alone, so their effect waits for the next update.
 */
#include "enemies/CountSceneObject.h"

#include "core/Saturating.h"

GM_REGISTER(CountSceneObject, "CountSceneObject", gm::Component) {
    t.field<&CountSceneObject::enemyCount>("enemyCount");
    t.field<&CountSceneObject::spawner>("spawner");
    t.method<&CountSceneObject::start>("start");
    t.method<&CountSceneObject::PlusOneEnemy>("PlusOneEnemy");
    t.method<&CountSceneObject::MinusOneEnemy>("MinusOneEnemy");
    t.method<&CountSceneObject::update>("update");
}

namespace {
constexpr std::int32_t kBalance = 2;  // enemies at which the spawner is left as it is
}

void CountSceneObject::start() {
    enemyCount = kBalance;
}

void CountSceneObject::PlusOneEnemy() {
    enemyCount = game::saturatingAdd(enemyCount, 1);
}

void CountSceneObject::MinusOneEnemy() {
    enemyCount = game::saturatingAdd(enemyCount, -1);
}

void CountSceneObject::update() {
    gm::SceneObject* target = spawner.get();
    // Must stay ahead of the test for counts below kBalance, which would show the spawner but
    // leave the count negative. From -1 it becomes 0, so one PlusOneEnemy then gives 1.
    if (enemyCount < 0) {
        enemyCount = 0;
        if (target) target->setActive(true);
    } else if (enemyCount > kBalance) {
        if (target) target->setActive(false);
    } else if (enemyCount < kBalance) {
        if (target) target->setActive(true);
    }
}
