// The generated shapes: closed, faceted, wound counter-clockwise from outside, inside their size box.

#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "host/render/Mesh.h"

namespace gm {
namespace {

// Builds each generated shape and checks its triangles and extents, then checks the lookup of
// shapes by name and the rounding of capsule proportions. Box and sphere fill a unit cube centred
// on the origin, while a capsule is 1 wide and as tall as the height asked for, so height 1 leaves
// just a sphere.
TEST(MeshTest, EveryShapeIsWoundOutwardsAndFitsItsBox) {
    const struct {
        MeshShape shape;
        float capsuleHeight;
        glm::vec3 half;  // half extents of the box it must fill
    } cases[] = {{MeshShape::Box, 2, {0.5f, 0.5f, 0.5f}},      {MeshShape::Sphere, 2, {0.5f, 0.5f, 0.5f}},
                 {MeshShape::Capsule, 2, {0.5f, 1, 0.5f}},     {MeshShape::Capsule, 1, {0.5f, 0.5f, 0.5f}},
                 {MeshShape::Cylinder, 2, {0.5f, 0.5f, 0.5f}}, {MeshShape::Plane, 2, {0.5f, 0, 0.5f}},
                 {MeshShape::Quad, 2, {0.5f, 0.5f, 0}}};
    for (const auto& k : cases) {
        SCOPED_TRACE(std::string(meshShapeName(k.shape)) + " " + std::to_string(k.capsuleHeight));
        const MeshData m = makeMesh(k.shape, k.capsuleHeight);
        ASSERT_FALSE(m.indices.empty());
        ASSERT_EQ(m.indices.size() % 3, 0u);
        // Starts inside out, so that the first vertex replaces both corners.
        glm::vec3 lo(1e9f), hi(-1e9f);
        for (const MeshVertex& v : m.vertices) {
            lo = glm::min(lo, v.position);
            hi = glm::max(hi, v.position);
            EXPECT_NEAR(glm::length(v.normal), 1, 1e-4f);
        }
        for (int a = 0; a < 3; ++a) {
            // Both ends must match the half extents, so a shape that is too small fails just like
            // one that sticks out.
            EXPECT_NEAR(lo[a], -k.half[a], 1e-4f);
            EXPECT_NEAR(hi[a], k.half[a], 1e-4f);
        }
        for (std::size_t t = 0; t < m.indices.size(); t += 3) {
            const MeshVertex &a = m.vertices[m.indices[t]], &b = m.vertices[m.indices[t + 1]],
                             &c = m.vertices[m.indices[t + 2]];
            // Points to the side from which a, b, c run counter-clockwise, and its length is twice
            // the triangle's area.
            const glm::vec3 face = glm::cross(b.position - a.position, c.position - a.position);
            ASSERT_GT(glm::length(face), 1e-7f) << "no empty triangles";
            EXPECT_GT(glm::dot(face, a.normal), 0) << "triangle " << t / 3 << " faces inwards";
            // Plane and quad pass through the origin, so their normals are at right angles to
            // their positions and the dot product would be 0.
            if (k.shape != MeshShape::Plane && k.shape != MeshShape::Quad) {
                // Closed shapes around the origin: every face looks away from the centre.
                EXPECT_GT(glm::dot(a.normal, a.position + b.position + c.position), 0)
                    << "triangle " << t / 3;
            }
        }
    }
}

TEST(MeshTest, ShapeNamesRoundTripAndUnknownNamesAreRefused) {
    // Relies on the shape values running from 0 without gaps.
    for (int i = 0; i < kMeshShapeCount; ++i) {
        const auto shape = static_cast<MeshShape>(i);
        EXPECT_EQ(meshShapeNamed(meshShapeName(shape)), shape);
    }
    EXPECT_EQ(meshShapeNamed("box"), std::nullopt);
    EXPECT_EQ(meshShapeNamed(""), std::nullopt);
}

TEST(MeshTest, CapsuleProportionsAreSharedInSteps) {
    EXPECT_EQ(capsuleHeightFor({1, 2, 1}), 2.0f);
    EXPECT_EQ(capsuleHeightFor({2, 4, 2}), 2.0f);
    // A ratio of 2.01 falls to the step at 2, so nearly equal capsules share one mesh.
    EXPECT_EQ(capsuleHeightFor({1, 2.01f, 1}), 2.0f);
    EXPECT_EQ(capsuleHeightFor({1, 0.5f, 1}), 1.0f) << "never shorter than a sphere";
    // With no width there is no ratio to take, and the result falls back to the sphere's 1.
    EXPECT_EQ(capsuleHeightFor({0, 2, 0}), 1.0f);
}

}  // namespace
}  // namespace gm
