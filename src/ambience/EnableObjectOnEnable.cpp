/*
 * Swaps two objects once at start; as showing comes last, one object set in both fields ends up
 * shown.
 */
#include "ambience/EnableObjectOnEnable.h"

GM_REGISTER(EnableObjectOnEnable, "EnableObjectOnEnable", gm::Component) {
    t.field<&EnableObjectOnEnable::DisableObject>("DisableObject");
    t.field<&EnableObjectOnEnable::EnableObject>("EnableObject");
}

void EnableObjectOnEnable::onStart() {
    gm::setActive(DisableObject, false);
    gm::setActive(EnableObject, true);
}
