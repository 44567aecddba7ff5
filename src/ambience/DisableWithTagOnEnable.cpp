/*
 * Sweeps up tagged objects in one pass, recording each in rockets just before destroying it;
 * clearing the list first drops entries loaded from level data.
 */
#include "ambience/DisableWithTagOnEnable.h"

#include "core/Messages.h"
#include "host/core/Host.h"

GM_REGISTER(DisableWithTagOnEnable, "DisableWithTagOnEnable", gm::Component) {
    t.field<&DisableWithTagOnEnable::rockets>("rockets");
}

void DisableWithTagOnEnable::onStart() {
    rockets.clear();
    for (gm::SceneObject* rocket : host().findAllWithTag(tag::rocket)) {
        rockets.emplace_back(rocket);
        host().destroy(rocket);
    }
}
