/*
 * Turns the level's list of layer pairs into a symmetric bit matrix and registers it with the
 * physics world while the component is enabled. onEnable() rebuilds the matrix from zero, skipping
 * bad pairs with an error line, and calls add() last, so the mask is finished by then. With no
 * world yet, the PhysicsWorld constructor adds the enabled component later.
 */
#include "host/physics/PhysicsSettings.h"

#include <cmath>
#include <sstream>
#include <string>

#include "host/core/Host.h"
#include "host/core/Scene.h"

namespace gm {

GM_REGISTER(PhysicsSettings, "PhysicsSettings", Component) {
    t.field<&PhysicsSettings::ignoredLayerPairs>("ignoredLayerPairs");
}

namespace {

bool isLayer(float v) {
    // NaN fails the comparisons, and 8.5 fails because its floor is 8.
    return v >= 0 && v < PhysicsWorld::kLayerCount && std::floor(v) == v;
}

std::string describe(glm::vec2 pair) {
    std::ostringstream s;
    s << "[" << pair.x << ", " << pair.y << "]";
    return s.str();
}

}  // namespace

void PhysicsSettings::onEnable() {
    ignored_.fill(0);
    for (std::size_t i = 0; i < ignoredLayerPairs.size(); ++i) {
        const glm::vec2 pair = ignoredLayerPairs[i];
        if (!isLayer(pair.x) || !isLayer(pair.y)) {
            const Scene* scene = object().scene();
            const std::string where =
                (scene ? "scene \"" + scene->name + "\": " : std::string()) + object().path();
            host().log().error("level data: " + where + ": PhysicsSettings: ignoredLayerPairs[" +
                               std::to_string(i) + "]: " + describe(pair) +
                               " is not two layers (whole numbers 0 to 31); this pair is left out");
            continue;
        }
        const int a = static_cast<int>(pair.x), b = static_cast<int>(pair.y);
        // [8, 9] sets bit 9 in row 8 and bit 8 in row 9; [8, 8] just sets the same bit twice.
        ignored_[a] |= 1u << b;
        ignored_[b] |= 1u << a;
    }
    if (PhysicsWorld* w = PhysicsWorld::current(); w && &w->host() == &host()) w->add(*this);
}

void PhysicsSettings::onDisable() {
    if (PhysicsWorld* w = PhysicsWorld::current(); w && &w->host() == &host()) w->remove(*this);
}

}  // namespace gm
