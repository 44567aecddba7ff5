#pragma once
// A loaded scene: a name, its place in the build list, and its root objects in order.
// The scene manager loads and unloads them; objects kept across loads live in their own scene.

#include <string>
#include <vector>

namespace gm {

class SceneObject;

struct Scene {
    std::string name;
    int buildIndex = -1;  // -1: not in the build list
    std::vector<SceneObject*> roots;
};

}  // namespace gm
