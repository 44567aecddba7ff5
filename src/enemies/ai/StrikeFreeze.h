#pragma once
// Holds a zombie's body still while it strikes, and gives it back the constraints it had before the
// blow once the attack stops. Stopping an attack by clearing every constraint would wipe what the
// template itself froze (the zombies' upright rotation); restoring happens once, however often the
// attack is told to stop.

#include <cstdint>

#include "host/core/Handle.h"

namespace gm {
class RigidBody;
}

class StrikeFreeze {
public:
    // Every position and rotation axis frozen; the constraints from before are kept the first time.
    void hold(gm::RigidBody* body);
    // Back to the constraints from before the first hold; nothing when not held.
    void release();

private:
    gm::Ref<gm::RigidBody> body_;
    std::int32_t before_ = 0;
    bool holding_ = false;
};
