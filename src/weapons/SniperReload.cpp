#include "weapons/SniperReload.h"

#include <glm/geometric.hpp>

#include "core/GetReferences.h"
#include "core/Messages.h"
#include "host/core/Host.h"
#include "host/physics/CharacterController.h"

namespace {

bool playerStill() {
    const gm::SceneObject* player = GetReferences::Player.get();
    const auto* body = player ? player->getComponent<gm::CharacterController>() : nullptr;
    return !body || glm::length(body->velocity()) < 1.0f;
}

}  // namespace

void SniperReload::ReloadSniper() {
    if (!playerStill()) return;
    invoke(msg::DisableMag, kOutAfter);
    invoke(msg::EnableMag, kBackAfter);
}

void SniperReload::DisableMag() {
    setActive(SniperMag, false);
}

void SniperReload::EnableMag() {
    setActive(SniperMag, true);
}

GM_REGISTER(SniperReload, "SniperReload", gm::Component) {
    t.field<&SniperReload::SniperMag>("SniperMag");
    t.method<&SniperReload::ReloadSniper>("ReloadSniper");
    t.method<&SniperReload::DisableMag>("DisableMag");
    t.method<&SniperReload::EnableMag>("EnableMag");
}
