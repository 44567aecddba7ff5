#include "ambience/OnContactDisable.h"

#include "core/Messages.h"
#include "host/core/Host.h"
#include "host/physics/Collision.h"
#include "weapons/BasicDamage.h"

GM_REGISTER(OnContactDisable, "OnContactDisable", gm::Component) {}

void OnContactDisable::onCollisionEnter(const gm::Collision& collision) {
    const gm::SceneObject& struck = collision.object();
    if (!struck.compareTag(tag::Ghoul)) return;
    // The receiver sits on the zombie's root; the struck collider may be on a limb beneath it.
    BasicDamage* zombie = struck.getComponentInParent<BasicDamage>(/*includeInactive=*/true);
    if (!zombie) return;
    zombie->setHealth(zombie->Health() - kDamage);
    host().destroy(&object());
}
