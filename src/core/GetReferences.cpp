/*
 * Expands the one slot list twice, into assignments and into field registrations, so the two
 * cannot drift apart.
 */
#include "core/GetReferences.h"

#include "host/core/Register.h"

bool GetReferences::isOn(const gm::ObjectRef& slot) {
    const gm::SceneObject* o = slot.get();
    // An active object under an inactive parent counts as off.
    return o && o->activeInHierarchy();
}

void GetReferences::Fill() {
#define GETREFERENCES_COPY(slotName, fieldName) slotName = fieldName;
    GETREFERENCES_SLOTS(GETREFERENCES_COPY)
#undef GETREFERENCES_COPY
}

GM_REGISTER(GetReferences, "GetReferences", gm::Component) {
#define GETREFERENCES_REGISTER(slotName, fieldName) t.field<&GetReferences::fieldName>(#fieldName);
    GETREFERENCES_SLOTS(GETREFERENCES_REGISTER)
#undef GETREFERENCES_REGISTER
    t.executionOrder(-1000);  // first in every pass too, so nothing sees a half-made level
}
