/*
 * Linear scans over an object's direct children, one by world distance and one by identity.
 */
#include "host/ai/TransformHelpers.h"

#include <glm/geometric.hpp>

#include "host/core/SceneObject.h"

namespace gm::ai {

SceneObject* findNearestChild(const SceneObject* parent, glm::vec3 worldPosition) {
    if (!parent) return nullptr;
    SceneObject* nearest = nullptr;
    // Starting at the limit lets one strict comparison apply both the cutoff and the tie rule:
    // distances of 5, 3 and 3 keep the second child.
    float best = kNearestChildMaxDistance;
    for (SceneObject* child : parent->children()) {
        const float d = glm::distance(child->transform().position(), worldPosition);
        if (d < best) {
            best = d;
            nearest = child;
        }
    }
    return nearest;
}

int indexOfChild(const SceneObject* parent, const SceneObject* child) {
    if (!parent || !child) return -1;
    const auto children = parent->children();
    for (std::size_t i = 0; i < children.size(); ++i)
        if (children[i] == child) return static_cast<int>(i);
    return -1;
}

}  // namespace gm::ai
