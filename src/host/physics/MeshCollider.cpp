/*
 * Turns a generated plane or box, or the listed triangles, into a Bullet triangle mesh.
 * makeShape() gathers points and indices, drops bad triangles, bakes in the scale and keeps the
 * result in member arrays that the Bullet shape reads in place. appendWorldTriangles() calls
 * currentShape() first, so that those arrays are filled, and then copies them out in world space.
 */
#include "host/physics/MeshCollider.h"

#include <btBulletDynamicsCommon.h>

#include <array>
#include <string>

#include "host/core/Host.h"
#include "host/physics/BulletMath.h"

namespace gm {

GM_REGISTER(MeshCollider, "MeshCollider", Collider) {
    t.field<&MeshCollider::vertices>("vertices");
    t.field<&MeshCollider::triangles>("triangles");
    t.field<&MeshCollider::generate>("generate");
    t.field<&MeshCollider::size>("size");
}

MeshCollider::MeshCollider() = default;
MeshCollider::~MeshCollider() = default;

std::unique_ptr<btCollisionShape> MeshCollider::makeShape(glm::vec3 scale) const {
    std::vector<glm::vec3> points;
    std::vector<int> indices;
    const glm::vec3 h = size * 0.5f;
    if (generate == "plane") {
        // size.y plays no part. Taking corners 0, 2, 1 in that order gives a normal along +y, so
        // the plane faces up.
        points = {{-h.x, 0, -h.z}, {h.x, 0, -h.z}, {h.x, 0, h.z}, {-h.x, 0, h.z}};
        indices = {0, 2, 1, 0, 3, 2};
    } else if (generate == "box") {
        // The bits of i choose the signs of x, y and z: i = 5 (binary 101) is (h.x, -h.y, h.z).
        for (int i = 0; i < 8; ++i)
            points.push_back({(i & 1) ? h.x : -h.x, (i & 2) ? h.y : -h.y, (i & 4) ? h.z : -h.z});
        // Two triangles per face, facing out: every side collides either way, but the navigation
        // mesh reads the box's top as a floor only when it faces up.
        static constexpr std::array<int, 36> kBox = {0, 3, 1, 0, 2, 3, 4, 7, 6, 4, 5, 7, 0, 5, 4, 0, 1, 5,
                                                     2, 7, 3, 2, 6, 7, 0, 6, 2, 0, 4, 6, 1, 7, 5, 1, 3, 7};
        indices.assign(kBox.begin(), kBox.end());
    } else {
        // An unknown name is logged, then the listed triangles are used as if generate were empty.
        if (!generate.empty())
            host().log().error("MeshCollider on " + object().path() + ": unknown shape '" + generate + "'");
        points = vertices;
        // One or two indices left over at the end are ignored.
        for (std::size_t i = 0; i + 2 < triangles.size(); i += 3) {
            const int a = triangles[i], b = triangles[i + 1], c = triangles[i + 2];
            const int n = static_cast<int>(points.size());
            // An index outside points would make Bullet read beyond the vertex array.
            if (a < 0 || b < 0 || c < 0 || a >= n || b >= n || c >= n) {
                host().log().error("MeshCollider on " + object().path() + ": triangle " +
                                   std::to_string(i / 3) + " names a vertex that does not exist; left out");
                continue;
            }
            indices.insert(indices.end(), {a, b, c});
        }
    }
    // An earlier mesh shape points into these arrays, so it must be out of use before this runs.
    builtVertices_.clear();
    builtIndices_.clear();
    mesh_.reset();
    if (indices.empty()) return std::make_unique<btEmptyShape>();

    for (glm::vec3 p : points)
        builtVertices_.insert(builtVertices_.end(), {p.x * scale.x, p.y * scale.y, p.z * scale.z});
    builtIndices_ = std::move(indices);
    // The part holds raw pointers, so both arrays must be complete here and stay unresized while
    // the shape lives.
    btIndexedMesh part;
    part.m_numTriangles = static_cast<int>(builtIndices_.size() / 3);
    part.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(builtIndices_.data());
    part.m_triangleIndexStride = 3 * sizeof(int);
    part.m_numVertices = static_cast<int>(builtVertices_.size() / 3);
    part.m_vertexBase = reinterpret_cast<const unsigned char*>(builtVertices_.data());
    part.m_vertexStride = 3 * sizeof(float);
    part.m_indexType = PHY_INTEGER;
    part.m_vertexType = PHY_FLOAT;
    mesh_ = std::make_unique<btTriangleIndexVertexArray>();
    mesh_->addIndexedMesh(part, PHY_INTEGER);
    return std::make_unique<btBvhTriangleMeshShape>(mesh_.get(), true);
}

void MeshCollider::appendWorldTriangles(std::vector<glm::vec3>& vertices, std::vector<int>& indices) const {
    // The shape reads builtVertices_ and builtIndices_, so once it is built they are what it holds.
    if (!currentShape() || builtIndices_.empty()) return;
    const btTransform toWorld = worldTransform();
    const int base = static_cast<int>(vertices.size());
    const std::vector<float>& v = builtVertices_;
    for (std::size_t i = 0; i + 2 < v.size(); i += 3)
        vertices.push_back(detail::toGlm(toWorld * btVector3(v[i], v[i + 1], v[i + 2])));
    // Vertices no triangle uses were appended too, so built index i still matches base + i.
    for (int i : builtIndices_) indices.push_back(base + i);
}

}  // namespace gm
