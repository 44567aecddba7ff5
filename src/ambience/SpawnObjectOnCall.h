#pragma once
// Makes a copy of a template where level data asks for it: Spawn(), bound to a control, an animation
// event or a timeline, places a copy of WhatToSpawn at WhereToSpawn's position and rotation.

#include "host/core/Handle.h"
#include "host/core/Register.h"
#include "host/core/Value.h"

class SpawnObjectOnCall : public gm::Component {
    GM_COMPONENT(SpawnObjectOnCall)
public:
    gm::ObjectRef WhereToSpawn;  // its world position and rotation at the call
    gm::TemplateRef WhatToSpawn;

    // Without either of the two, writes an error line naming this object and makes nothing.
    void Spawn();
};
