#include "host/render/Mesh.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>

namespace gm {

namespace {

constexpr int kSides = 16;

void addQuad(MeshData& m, glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d, glm::vec3 normal) {
    // a b c d counter-clockwise seen from the side the normal points to.
    const auto base = static_cast<std::uint32_t>(m.vertices.size());
    m.vertices.push_back({a, normal, {0, 0}});
    m.vertices.push_back({b, normal, {1, 0}});
    m.vertices.push_back({c, normal, {1, 1}});
    m.vertices.push_back({d, normal, {0, 1}});
    for (std::uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) m.indices.push_back(base + i);
}

MeshData makeBox() {
    MeshData m;
    for (int axis = 0; axis < 3; ++axis) {
        for (float sign : {1.0f, -1.0f}) {
            glm::vec3 n(0);
            n[axis] = sign;
            // Two edge directions u, v on the face with cross(u, v) = n.
            glm::vec3 u(0), v(0);
            u[(axis + 1) % 3] = 1;
            v[(axis + 2) % 3] = 1;
            if (sign < 0) u = -u;
            const glm::vec3 c = 0.5f * n;
            addQuad(m, c - 0.5f * u - 0.5f * v, c + 0.5f * u - 0.5f * v, c + 0.5f * u + 0.5f * v,
                    c - 0.5f * u + 0.5f * v, n);
        }
    }
    return m;
}

// A surface of revolution about Y through the profile points (radius, height), listed from the bottom
// up. Normals are filled in later, per face.
MeshData makeLathe(const std::vector<glm::vec2>& profile) {
    MeshData m;
    for (std::size_t ring = 0; ring < profile.size(); ++ring) {
        for (int s = 0; s <= kSides; ++s) {
            const float a = glm::two_pi<float>() * static_cast<float>(s) / kSides;
            const glm::vec2 p = profile[ring];
            m.vertices.push_back({{p.x * std::sin(a), p.y, p.x * std::cos(a)},
                                  {0, 0, 0},
                                  {static_cast<float>(s) / kSides,
                                   static_cast<float>(ring) / static_cast<float>(profile.size() - 1)}});
        }
    }
    const std::uint32_t row = kSides + 1;
    for (std::uint32_t ring = 0; ring + 1 < profile.size(); ++ring) {
        for (std::uint32_t s = 0; s < kSides; ++s) {
            const std::uint32_t a = ring * row + s, b = a + 1, c = a + row, d = c + 1;
            // Rings with zero radius (the poles) would give empty triangles; leave them out.
            if (profile[ring].x > 0) m.indices.insert(m.indices.end(), {a, b, d});
            if (profile[ring + 1].x > 0) m.indices.insert(m.indices.end(), {a, d, c});
        }
    }
    return m;
}

// A flat disc of radius 0.5 at height y facing up (+Y) or down.
void addDisc(MeshData& m, float y, bool up) {
    const auto centre = static_cast<std::uint32_t>(m.vertices.size());
    const glm::vec3 n(0, up ? 1 : -1, 0);
    m.vertices.push_back({{0, y, 0}, n, {0.5f, 0.5f}});
    for (int s = 0; s <= kSides; ++s) {
        const float a = glm::two_pi<float>() * static_cast<float>(s) / kSides;
        m.vertices.push_back({{0.5f * std::sin(a), y, 0.5f * std::cos(a)},
                              n,
                              {0.5f + 0.5f * std::sin(a), 0.5f + 0.5f * std::cos(a)}});
    }
    for (std::uint32_t s = 0; s < kSides; ++s) {
        const std::uint32_t a = centre + 1 + s, b = a + 1;
        if (up) {
            m.indices.insert(m.indices.end(), {centre, a, b});
        } else {
            m.indices.insert(m.indices.end(), {centre, b, a});
        }
    }
}

// One vertex per triangle corner with the triangle's own normal: the faceted look.
MeshData facet(const MeshData& smooth) {
    MeshData m;
    m.vertices.reserve(smooth.indices.size());
    m.indices.reserve(smooth.indices.size());
    for (std::size_t t = 0; t + 2 < smooth.indices.size(); t += 3) {
        MeshVertex v[3] = {smooth.vertices[smooth.indices[t]], smooth.vertices[smooth.indices[t + 1]],
                           smooth.vertices[smooth.indices[t + 2]]};
        const glm::vec3 n =
            glm::normalize(glm::cross(v[1].position - v[0].position, v[2].position - v[0].position));
        for (MeshVertex& corner : v) {
            // Vertices that already carry a normal (flat caps) keep it.
            if (glm::dot(corner.normal, corner.normal) == 0) corner.normal = n;
            m.indices.push_back(static_cast<std::uint32_t>(m.vertices.size()));
            m.vertices.push_back(corner);
        }
    }
    return m;
}

// Profile of a capsule `height` tall with radius 0.5, bottom pole to top pole; height 1 is a sphere.
std::vector<glm::vec2> capsuleProfile(float height) {
    constexpr int kStepsPerCap = 4;
    const float centre = (height - 1) / 2;
    std::vector<glm::vec2> out;
    for (int i = 0; i <= 2 * kStepsPerCap; ++i) {
        const float a =
            -glm::half_pi<float>() + glm::pi<float>() * static_cast<float>(i) / (2 * kStepsPerCap);
        const float y = 0.5f * std::sin(a);
        const float r = (i == 0 || i == 2 * kStepsPerCap) ? 0 : 0.5f * std::cos(a);
        if (i == kStepsPerCap && centre > 0) {
            // The equator splits into the two ends of the straight part.
            out.push_back({r, -centre});
            out.push_back({r, centre});
        } else {
            out.push_back({r, y + (i < kStepsPerCap ? -centre : centre)});
        }
    }
    return out;
}

// Texture coordinates of a flat face from two of its position axes, so a picture reads the right way
// round from the side the face looks to.
void mapFlat(MeshData& m, int uAxis, int vAxis) {
    for (MeshVertex& v : m.vertices) v.uv = {v.position[uAxis] + 0.5f, v.position[vAxis] + 0.5f};
}

}  // namespace

std::optional<MeshShape> meshShapeNamed(std::string_view name) {
    for (const EnumName& n : kMeshShapeNames)
        if (n.name == name) return static_cast<MeshShape>(n.value);
    return std::nullopt;
}

std::string_view meshShapeName(MeshShape shape) {
    return kMeshShapeNames[static_cast<std::size_t>(shape)].name;
}

float capsuleHeightFor(glm::vec3 size) {
    const float diameter = std::max(size.x, size.z);
    if (!(diameter > 0) || !(size.y > 0)) return 1;
    return std::max(1.0f, std::round(size.y / diameter * 16) / 16);
}

MeshData makeMesh(MeshShape shape, float capsuleHeight) {
    switch (shape) {
        case MeshShape::Box:
            return makeBox();
        case MeshShape::Sphere:
            return facet(makeLathe(capsuleProfile(1)));
        case MeshShape::Capsule:
            return facet(makeLathe(capsuleProfile(std::max(1.0f, capsuleHeight))));
        case MeshShape::Cylinder: {
            MeshData m = makeLathe({{0.5f, -0.5f}, {0.5f, 0.5f}});
            addDisc(m, 0.5f, true);
            addDisc(m, -0.5f, false);
            return facet(m);
        }
        case MeshShape::Plane: {
            MeshData m;
            addQuad(m, {-0.5f, 0, -0.5f}, {-0.5f, 0, 0.5f}, {0.5f, 0, 0.5f}, {0.5f, 0, -0.5f}, {0, 1, 0});
            mapFlat(m, 0, 2);
            return m;
        }
        case MeshShape::Quad: {
            MeshData m;
            addQuad(m, {0.5f, -0.5f, 0}, {-0.5f, -0.5f, 0}, {-0.5f, 0.5f, 0}, {0.5f, 0.5f, 0}, {0, 0, -1});
            mapFlat(m, 0, 1);
            return m;
        }
    }
    return makeBox();
}

}  // namespace gm
