/*
 * Builds each primitive mesh and checks its geometry against fixed expectations. The parameterised
 * fixture runs two tests for every listed kind: one measures the bounding box over the vertices,
 * the other walks the indices three at a time and compares winding with normals. The plain tests
 * below look at single kinds for the closed flag and for the layout of the ring's texture
 * coordinates. Nothing is shared between tests, since each builds its own mesh.
 */
#include "engine/render/PrimitiveMeshData.h"

#include <gtest/gtest.h>

#include <limits>

namespace engine {
namespace {

struct ExtentCase {
    PrimitiveMesh kind;
    const char* name;
    glm::vec3 min;
    glm::vec3 max;
};

class PrimitiveMeshShape : public ::testing::TestWithParam<ExtentCase> {};

TEST_P(PrimitiveMeshShape, HasTheDocumentedExtent) {
    const ExtentCase& c = GetParam();
    const MeshData mesh = BuildPrimitiveMesh(c.kind);
    ASSERT_FALSE(mesh.indices.empty());
    // Starting from inverted limits lets the first vertex replace both. A mesh without vertices
    // keeps them and fails every axis below.
    glm::vec3 lo(std::numeric_limits<float>::max());
    glm::vec3 hi(-std::numeric_limits<float>::max());
    for (const MeshVertex& v : mesh.vertices) {
        lo = glm::min(lo, v.position);
        hi = glm::max(hi, v.position);
    }
    for (int axis = 0; axis < 3; ++axis) {
        EXPECT_NEAR(lo[axis], c.min[axis], 2e-3f) << "axis " << axis;
        EXPECT_NEAR(hi[axis], c.max[axis], 2e-3f) << "axis " << axis;
    }
}

// Every triangle must be anticlockwise on screen when seen from the side its normal points to; in the
// left-handed world that makes its cross product point against the normal.
TEST_P(PrimitiveMeshShape, TrianglesAreWoundToFaceTheirNormals) {
    const MeshData mesh = BuildPrimitiveMesh(GetParam().kind);
    // Fatal, because the loop reads i + 1 and i + 2 without checking them.
    ASSERT_EQ(mesh.indices.size() % 3, 0u);
    for (std::size_t i = 0; i < mesh.indices.size(); i += 3) {
        // at() throws on an index past the last vertex, so a bad index fails the test instead of
        // reading outside the array.
        const MeshVertex& a = mesh.vertices.at(mesh.indices[i]);
        const MeshVertex& b = mesh.vertices.at(mesh.indices[i + 1]);
        const MeshVertex& c = mesh.vertices.at(mesh.indices[i + 2]);
        const glm::vec3 cross = glm::cross(b.position - a.position, c.position - a.position);
        // For a normal of +y, the corners (0,0,0), (1,0,0), (0,0,1) give the cross product
        // (0,-1,0) and a dot product of -3, which passes; swapping the last two gives +3. A
        // triangle without area gives 0 and fails too.
        ASSERT_LT(glm::dot(cross, a.normal + b.normal + c.normal), 0.0f) << "triangle " << i / 3;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, PrimitiveMeshShape,
    ::testing::Values(ExtentCase{PrimitiveMesh::Cube, "Cube", glm::vec3(-0.5f), glm::vec3(0.5f)},
                      ExtentCase{PrimitiveMesh::Sphere, "Sphere", glm::vec3(-0.5f), glm::vec3(0.5f)},
                      ExtentCase{PrimitiveMesh::Cylinder, "Cylinder", {-0.5f, -1, -0.5f}, {0.5f, 1, 0.5f}},
                      ExtentCase{PrimitiveMesh::Cone, "Cone", glm::vec3(-0.5f), glm::vec3(0.5f)},
                      ExtentCase{PrimitiveMesh::Capsule, "Capsule", {-0.5f, -1, -0.5f}, {0.5f, 1, 0.5f}},
                      ExtentCase{PrimitiveMesh::Plane, "Plane", {-0.5f, 0, -0.5f}, {0.5f, 0, 0.5f}},
                      ExtentCase{PrimitiveMesh::Ring, "Ring", {-0.5f, 0, -0.5f}, {0.5f, 0, 0.5f}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PrimitiveMesh, ClosedSolidsAreCulledFlatOnesAreNot) {
    EXPECT_TRUE(BuildPrimitiveMesh(PrimitiveMesh::Cube).closed);
    EXPECT_TRUE(BuildPrimitiveMesh(PrimitiveMesh::Capsule).closed);
    EXPECT_FALSE(BuildPrimitiveMesh(PrimitiveMesh::Plane).closed);
    EXPECT_FALSE(BuildPrimitiveMesh(PrimitiveMesh::Ring).closed);
}

TEST(PrimitiveMesh, RingUvRunsClockwiseFromForwardSeenFromAbove) {
    // A quarter of the turn must be at +x (a yaw of +90 turns +z towards +x).
    const MeshData ring = BuildPrimitiveMesh(PrimitiveMesh::Ring);
    // Without this flag a ring with no vertex at the quarter turn would pass with nothing
    // compared.
    bool sawQuarter = false;
    for (const MeshVertex& v : ring.vertices) {
        // Selects the vertices a quarter of the way round whose v lies in the upper half; they are
        // expected on the outer rim, at radius 0.5.
        if (std::abs(v.uv.x - 0.25f) < 1e-4f && v.uv.y > 0.5f) {
            EXPECT_NEAR(v.position.x, 0.5f, 1e-4f);
            EXPECT_NEAR(v.position.z, 0.0f, 1e-4f);
            sawQuarter = true;
        }
        if (v.uv.x < 1e-6f && v.uv.y > 0.5f) {
            EXPECT_NEAR(v.position.z, 0.5f, 1e-4f);
        }
    }
    EXPECT_TRUE(sawQuarter);
}

} // namespace
} // namespace engine
