#pragma once
// Meshes the host generates: the primitive shapes every level is built from. All of them are faceted
// (one normal per face), which gives the game its low-poly look, and all fit the box of `size` centred
// on the object's origin, so a shape's size is simply its extent along each axis in metres.
//
// Triangles are wound counter-clockwise seen from outside (cross(b - a, c - a) points along the face
// normal).

#include <cstdint>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "host/core/TypeInfo.h"

namespace gm {

enum class MeshShape : std::uint8_t { Box, Sphere, Capsule, Cylinder, Plane, Quad };
inline constexpr int kMeshShapeCount = 6;
inline constexpr EnumName kMeshShapeNames[kMeshShapeCount] = {{"Box", 0},      {"Sphere", 1}, {"Capsule", 2},
                                                              {"Cylinder", 3}, {"Plane", 4},  {"Quad", 5}};
constexpr std::span<const EnumName> enumNames(MeshShape) {
    return kMeshShapeNames;
}

// "Box", "Sphere", "Capsule", "Cylinder", "Plane", "Quad"; nullopt for any other name.
std::optional<MeshShape> meshShapeNamed(std::string_view name);
std::string_view meshShapeName(MeshShape shape);

struct MeshVertex {
    glm::vec3 position;
    glm::vec3 normal;
    glm::vec2 uv;
};

struct MeshData {
    std::vector<MeshVertex> vertices;
    std::vector<std::uint32_t> indices;  // three per triangle
};

// The unit shape: inside [-0.5, 0.5] on every axis, except the capsule, which is `capsuleHeight`
// tall (>= 1; 1 is a sphere) with radius 0.5. Box: every face. Sphere and cylinder: 16 sides.
// Plane: on XZ, facing +Y. Quad: on XY, facing -Z (towards a camera looking along +Z at it).
MeshData makeMesh(MeshShape shape, float capsuleHeight = 2);

// The capsule that suits a size: its height over its diameter, rounded so that nearby sizes share
// one mesh (steps of 1/16), at least 1.
float capsuleHeightFor(glm::vec3 size);

}  // namespace gm
