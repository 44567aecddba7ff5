#pragma once
// Switches a spawner object on and off by a count of enemies, for level data that binds its four
// operations (the host calls none of them by itself; `start` and `update` are no lifecycle hooks).
// Above 2 the spawner is hidden, below 2 shown, at exactly 2 left as it is; a count that went
// negative is set back to 0 and shows the spawner.

#include <cstdint>

#include "host/core/Handle.h"
#include "host/core/Register.h"

class CountSceneObject : public gm::Component {
    GM_COMPONENT(CountSceneObject)
public:
    std::int32_t enemyCount = 0;
    gm::ObjectRef spawner;  // the object shown or hidden

    void start();  // the count becomes 2
    void PlusOneEnemy();
    void MinusOneEnemy();
    void update();
};
