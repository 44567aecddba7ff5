// The layer matrix: the pairs code switched off and those the level's enabled PhysicsSettings keep
// apart, folded into the one matrix the broadphase reads. Apart from the bodies because a change
// here only marks entries for rebuilding; it never touches Bullet objects itself.

#include <string>

#include "host/physics/PhysicsSettings.h"
#include "host/physics/PhysicsWorld.h"
#include "host/physics/PhysicsWorldImpl.h"

namespace gm {

void PhysicsWorld::setLayerCollision(int a, int b, bool collide) {
    if (a < 0 || b < 0 || a >= kLayerCount || b >= kLayerCount) {
        host_.log().error("setLayerCollision: layers are 0 to 31, not " + std::to_string(a) + " and " +
                          std::to_string(b));
        return;
    }
    auto set = [&](int x, int y) {
        if (collide)
            impl_->codeMatrix[x] |= 1u << y;
        else
            impl_->codeMatrix[x] &= ~(1u << y);
    };
    set(a, b);
    set(b, a);
    updateMatrix();
}

void PhysicsWorld::add(PhysicsSettings& s) {
    impl_->settings.push_back(&s);
    updateMatrix();
}

void PhysicsWorld::remove(PhysicsSettings& s) {
    std::erase(impl_->settings, &s);
    updateMatrix();
}

void PhysicsWorld::updateMatrix() {
    bool changed = false;
    for (int a = 0; a < kLayerCount; ++a) {
        std::uint32_t row = impl_->codeMatrix[a];
        for (const PhysicsSettings* s : impl_->settings) row &= ~s->ignoredMask()[a];
        changed |= row != impl_->matrix[a];
        impl_->matrix[a] = row;
    }
    // Existing pairs were admitted under the old matrix.
    if (changed)
        for (auto& [object, e] : impl_->entries) setDirty(*e);
}

bool PhysicsWorld::layersCollide(int a, int b) const {
    if (a < 0 || b < 0 || a >= kLayerCount || b >= kLayerCount) return false;
    return (impl_->matrix[a] >> b) & 1u;
}

}  // namespace gm
