/*
 * Sends one message each time the component is enabled, leaving the muzzle's reset to whatever
 * receives it.
 */
#include "weapons/OnEnableSetMuzzleToOrg.h"

#include "core/Messages.h"
#include "host/core/Register.h"

void OnEnableSetMuzzleToOrg::onEnable() {
    sendMessage(msg::SetMuzzleToOrgOnEnable);
}

GM_REGISTER(OnEnableSetMuzzleToOrg, "OnEnableSetMuzzleToOrg", gm::Component) {}
