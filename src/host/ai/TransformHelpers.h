#pragma once
// Searches among an object's direct children (live ones, active or not), by world position.

#include <glm/vec3.hpp>

namespace gm {
class SceneObject;
}

namespace gm::ai {

// Children this far away or farther (metres) are never the nearest.
inline constexpr float kNearestChildMaxDistance = 100000.0f;

// The child strictly nearest `worldPosition`; on equal distances the earlier child. Null when `parent`
// is null, has no children, or none is nearer than kNearestChildMaxDistance.
SceneObject* findNearestChild(const SceneObject* parent, glm::vec3 worldPosition);
// The place of `child` among the children of `parent`, or -1 when either is null or it is not one.
int indexOfChild(const SceneObject* parent, const SceneObject* child);

}  // namespace gm::ai
