#pragma once
// A static triangle mesh: level geometry such as terrain, ramps and floors. Either the triangles
// listed in `vertices` and `triangles`, or a generated shape named in `generate`:
//   "box"   a closed box of `size` centred on the collider's centre;
//   "plane" a flat rectangle of size.x by size.z in the object's XZ plane, facing up.
// Meshes are concave, so they only serve static geometry and kinematic bodies: on a body that
// physics moves, the mesh is left out with an error line.

#include <string>
#include <vector>

#include "host/physics/Collider.h"

class btTriangleIndexVertexArray;

namespace gm {

class MeshCollider : public Collider {
    GM_COMPONENT(MeshCollider)
public:
    MeshCollider();
    ~MeshCollider() override;

    std::vector<glm::vec3> vertices;  // object frame, metres
    std::vector<std::int32_t>
        triangles;            // three vertex indices per triangle, counter-clockwise seen from outside
    std::string generate;     // "", "box" or "plane"
    glm::vec3 size{1, 1, 1};  // for generated shapes, metres

    // The triangles physics collides with, in world space (the listed ones as wound in the data).
    void appendWorldTriangles(std::vector<glm::vec3>& vertices, std::vector<int>& indices) const override;

protected:
    std::unique_ptr<btCollisionShape> makeShape(glm::vec3 scale) const override;

private:
    // The shape reads the triangles from here, so they live as long as the shape does.
    mutable std::vector<float> builtVertices_;
    mutable std::vector<int> builtIndices_;
    mutable std::unique_ptr<btTriangleIndexVertexArray> mesh_;
};

}  // namespace gm
