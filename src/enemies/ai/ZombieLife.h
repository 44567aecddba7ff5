#pragma once
// Whether the zombie a piece of AI belongs to has died. The AI on a zombie stops on its own when it
// has, whatever else its death switches off: a body must not strike, see or turn to face the player.
//
// The zombie is the object of the damage receiver on the piece's own object or its nearest ancestor
// (sensors and attack volumes sit on children of the zombie). It counts as dead once that object is
// tagged "Dead Ghoul" or gone, or while the receiver's health is 0; the tag is what lasts, since the
// instant-kill power-up holds even bodies at health 1. A piece with no receiver above it is never
// dead unless its own object carries the tag.
//
// The receiver is looked up once, at the first question, and kept: ask only after the zombie's
// components are all attached (from a start, trigger or update hook, not from creation).

#include "host/core/Handle.h"

namespace gm {
class SceneObject;
}
namespace UltraReal::WeaponSystem {
class UltraRealDamageBase;
}

class ZombieLife {
public:
    bool dead(const gm::SceneObject& piece);
    // The zombie's own object: the receiver's, else the piece's. Null once destroyed.
    gm::SceneObject* zombie(const gm::SceneObject& piece);

private:
    void bind(const gm::SceneObject& piece);

    gm::Ref<UltraReal::WeaponSystem::UltraRealDamageBase> receiver_;
    gm::ObjectRef zombie_;
    bool bound_ = false;
};
