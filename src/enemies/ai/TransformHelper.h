#pragma once
// Searches among an object's direct children (live ones, active or not), for the patrol network.

#include <glm/vec3.hpp>

#include "host/ai/TransformHelpers.h"

namespace TransformHelper {

// The child strictly nearest `position`; on equal distances the earlier one. Null when `parent` is
// null or has no children, or when none is nearer than 100000 m.
inline gm::SceneObject* FindNearestChild(const gm::SceneObject* parent, glm::vec3 position) {
    return gm::ai::findNearestChild(parent, position);
}
// The place of `child` among the children of `parent`; -1 when either is null or it is not one.
inline int IndexOfChild(const gm::SceneObject* parent, const gm::SceneObject* child) {
    return gm::ai::indexOfChild(parent, child);
}

}  // namespace TransformHelper
