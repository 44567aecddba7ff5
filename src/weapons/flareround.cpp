#include "weapons/flareround.h"

#include <vector>

#include "core/Messages.h"
#include "host/core/Host.h"
#include "host/physics/SphereCollider.h"
#include "weapons/base/UltraRealDamageBase.h"

void flareround::onTriggerEnter(gm::Collider& other) {
    if (!other.object().compareTag(tag::Ghoul)) return;
    // The flare burns one zombie: with its reach switched off, nothing more comes in.
    for (gm::SphereCollider* reach : object().getComponents<gm::SphereCollider>())
        if (reach->isTrigger) reach->setEnabled(false);
    if (flaregun) flaregun->setActive(true);
    // The flame and the burst stay where they burned while the flare itself goes.
    const std::vector<gm::SceneObject*> children = object().children();
    for (gm::SceneObject* child : children) child->setParent(nullptr, true);

    if (auto* zombie = other.object().getComponent<UltraReal::WeaponSystem::UltraRealDamageBase>())
        zombie->setHealth(zombie->Health() - kBurnDamage);
    host().destroy(&object(), kRemoveAfterHit);
}

GM_REGISTER(flareround, "flareround", gm::Component) {
    t.field<&flareround::flaregun>("flaregun");
}
