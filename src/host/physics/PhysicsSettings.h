#pragma once
// The level's say in the layer collision matrix: pairs of layers whose objects never meet. One sits
// on an object of the level, as NavMeshSettings holds the navigation build parameters:
//
//     { "name": "Physics", "components": [ { "type": "PhysicsSettings",
//         "fields": { "ignoredLayerPairs": [[8, 9], [8, 8]] } } ] }
//
// keeps layer 8 apart from layer 9 and from itself. Layers that do not meet get no contacts and no
// trigger or collision events, and a character controller walks through the other layer. Ray and
// sphere casts are not affected: each chooses its layers with its own mask.
//
// Why in the level rather than in a file of its own: the level is the data the game already reads
// and checks at start, through the typed field table, so a value of the wrong kind refuses the file
// with a line naming it, the object, the component and the field; and the layers that need keeping
// apart belong to the level that uses them, as its other settings do.
//
// While the component is enabled on an active object its pairs hold, on top of any that code switched
// off with PhysicsWorld::setLayerCollision; when it goes (disabled, its object deactivated, its scene
// unloaded) those layers meet again. Several at once (additive scenes) add up. The list is read when
// the component is enabled: changes made later apply from its next enable.
//
// Each pair is two whole numbers from 0 to 31, either order. A pair that is not is one error line
// naming the scene, the object, the component and the field entry, and is left out; the other pairs
// still apply.

#include <array>
#include <cstdint>
#include <glm/vec2.hpp>
#include <vector>

#include "host/core/Register.h"
#include "host/physics/PhysicsWorld.h"

namespace gm {

class PhysicsSettings : public Component {
    GM_COMPONENT(PhysicsSettings)
public:
    std::vector<glm::vec2> ignoredLayerPairs;  // [layerA, layerB], layers 0..31

    // Bit b of ignoredMask()[a]: layers a and b are kept apart (symmetric), as of the last enable.
    using LayerMatrix = std::array<std::uint32_t, PhysicsWorld::kLayerCount>;
    const LayerMatrix& ignoredMask() const { return ignored_; }

protected:
    void onEnable() override;
    void onDisable() override;

private:
    LayerMatrix ignored_{};
};

}  // namespace gm
