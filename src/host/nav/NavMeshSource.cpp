#include "host/nav/NavMeshSource.h"

#include <glm/mat4x4.hpp>

#include "host/core/SceneObject.h"
#include "host/nav/NavMesh.h"

namespace gm {

GM_REGISTER(NavMeshSource, "NavMeshSource", Component) {
    t.field<&NavMeshSource::shape>("shape");
    t.field<&NavMeshSource::size>("size");
    t.field<&NavMeshSource::center>("center");
    t.field<&NavMeshSource::walkable>("walkable");
}

void NavMeshSource::appendTriangles(std::vector<glm::vec3>& vertices, std::vector<int>& indices) const {
    const glm::mat4 toWorld = transform().localToWorldMatrix();
    const int base = static_cast<int>(vertices.size());
    const glm::vec3 h = size * 0.5f;
    auto put = [&](float x, float y, float z) {
        vertices.push_back(glm::vec3(toWorld * glm::vec4(center + glm::vec3(x, y, z), 1)));
    };
    // Recast reads the side a triangle faces from its winding: cross(b - a, c - a) points out of the box.
    auto quad = [&](int a, int b, int c, int d) {
        for (int i : {a, c, b, a, d, c}) indices.push_back(base + i);
    };
    if (shape == Shape::Plane) {
        put(-h.x, 0, -h.z);
        put(h.x, 0, -h.z);
        put(h.x, 0, h.z);
        put(-h.x, 0, h.z);
        quad(0, 1, 2, 3);
        return;
    }
    // Corners: bit 0 is +x, bit 1 is +y, bit 2 is +z.
    for (int i = 0; i < 8; ++i) put(i & 1 ? h.x : -h.x, i & 2 ? h.y : -h.y, i & 4 ? h.z : -h.z);
    quad(2, 3, 7, 6);  // top
    quad(0, 4, 5, 1);  // bottom
    quad(0, 1, 3, 2);  // -z
    quad(4, 6, 7, 5);  // +z
    quad(0, 2, 6, 4);  // -x
    quad(1, 5, 7, 3);  // +x
}

void NavMeshSource::onEnable() {
    if (NavMesh* mesh = NavMesh::current()) mesh->markDirty();
}

void NavMeshSource::onDisable() {
    if (NavMesh* mesh = NavMesh::current()) mesh->markDirty();
}

}  // namespace gm
