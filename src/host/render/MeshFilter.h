#pragma once
// Which generated mesh an object shows, and how big. The mesh renderer next to it draws it.
//
// Level data: "mesh" ("Box", "Sphere", "Capsule", "Cylinder", "Plane", "Quad"; default "Box"),
// "size" (extent along the object's own x, y, z in metres before its scale; default [1, 1, 1]).
// Low-poly compositions are child objects, each with its own filter and renderer.

#include <glm/vec3.hpp>

#include "host/core/Component.h"
#include "host/core/Register.h"
#include "host/render/Mesh.h"

namespace gm {

class MeshFilter : public Component {
    GM_COMPONENT(MeshFilter)
public:
    MeshShape mesh = MeshShape::Box;
    glm::vec3 size{1, 1, 1};
};

}  // namespace gm
