/*
 * Looks both references up at the moment of the call and makes a copy only when both are there.
 */
#include "ambience/SpawnObjectOnCall.h"

#include "host/core/Host.h"
#include "host/level/Template.h"

GM_REGISTER(SpawnObjectOnCall, "SpawnObjectOnCall", gm::Component) {
    t.field<&SpawnObjectOnCall::WhereToSpawn>("WhereToSpawn");
    t.field<&SpawnObjectOnCall::WhatToSpawn>("WhatToSpawn");
    t.method<&SpawnObjectOnCall::Spawn>("Spawn");
}

void SpawnObjectOnCall::Spawn() {
    const gm::SceneObject* where = WhereToSpawn.get();
    if (!where || !WhatToSpawn) {
        // With both absent only WhereToSpawn is named, so fixing that one can bring up the other
        // message next.
        host().log().error("SpawnObjectOnCall on \"" + object().path() + "\" has no " +
                           (where ? "WhatToSpawn template" : "WhereToSpawn object") + ": nothing made");
        return;
    }
    WhatToSpawn->instantiate(host(), where->transform().position(), where->transform().rotation());
}
