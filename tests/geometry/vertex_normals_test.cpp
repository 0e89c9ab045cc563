// computeVertexNormals on the embedded meshes and on small hand-made records.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "geometry/meshes.h"

namespace {

// computeVertexNormals allocates anew on every call, as the program calls it once per mesh;
// tests that call it again release the array of the call before.
void recomputeVertexNormals(int meshIndex) {
    std::free(meshTable[meshIndex].vertexNormals);
    meshTable[meshIndex].vertexNormals = nullptr;
    computeVertexNormals(meshIndex);
}

// Puts a hand-made record in slot 2 of meshTable for one test and restores the real one.
class NormalsFixture : public ::testing::Test {
protected:
    void SetUp() override { saved = meshTable[2]; }
    void TearDown() override {
        std::free(meshTable[2].vertexNormals);
        meshTable[2] = saved;
    }

    const float* normalsOf(const float* faceNormals, const uint32_t* indices, uint32_t vertexCount,
                           uint32_t triangleCount) {
        MeshRecord record = {};
        record.vertexCount = vertexCount;
        record.triangleCount = triangleCount;
        record.indices = indices;
        record.faceNormals = faceNormals;
        meshTable[2] = record;
        computeVertexNormals(2);
        return meshTable[2].vertexNormals;
    }

    MeshRecord saved;
};

TEST_F(NormalsFixture, VertexGetsTheNormalisedSumOfEveryUse) {
    const float faces[] = {1, 0, 0, 0, 1, 0, 0, 1, 0, 0, 0, 1};
    // Vertex 0 appears twice in triangle 0, so that face counts twice; vertex 3 is used by no
    // triangle at all.
    const uint32_t indices[] = {0, 0, 1, 0, 1, 2, 0, 2, 1, 2, 1, 4};
    const float* n = normalsOf(faces, indices, 5, 4);
    ASSERT_NE(n, nullptr);
    const double r2 = 1.0 / std::sqrt(2.0), r5 = 1.0 / std::sqrt(5.0), r6 = 1.0 / std::sqrt(6.0);
    const double expected[5][3] = {
        {r2, r2, 0},       // (1,0,0) twice from triangle 0, (0,1,0) from 1 and 2
        {r6, 2 * r6, r6},  // one use in each of the four triangles
        {0, 2 * r5, r5},   // triangles 1, 2 and 3
        {0, 0, 0},         // unused: no direction to give
        {0, 0, 1},         // triangle 3 alone
    };
    for (int v = 0; v < 5; ++v) {
        for (int c = 0; c < 3; ++c) {
            EXPECT_NEAR(n[3 * v + c], expected[v][c], 1e-7)
                << "vertex " << v << ", component " << c;
        }
    }
}

TEST_F(NormalsFixture, CancellingFacesLeaveAZeroNormalNotNaN) {
    const float faces[] = {0, 0, 1, 0, 0, -1};
    const uint32_t indices[] = {0, 1, 2, 0, 2, 1};
    const float* n = normalsOf(faces, indices, 3, 2);
    ASSERT_NE(n, nullptr);
    for (int k = 0; k < 9; ++k) {
        EXPECT_EQ(n[k], 0.0f) << "entry " << k;
    }
}

TEST_F(NormalsFixture, EmptyMeshGetsAnArrayAndNothingElse) {
    const float* n = normalsOf(nullptr, nullptr, 0, 0);
    EXPECT_NE(n, nullptr);
    EXPECT_EQ(meshTable[2].vertexCount, 0u);
    EXPECT_EQ(meshTable[2].positions, nullptr);
}

TEST(VertexNormalsTest, SetupLeavesVertexNormalsAlone) {
    float* const kept[2] = {meshTable[0].vertexNormals, meshTable[1].vertexNormals};
    float sentinel[3] = {};
    meshTable[1].vertexNormals = nullptr;
    meshTable[0].vertexNormals = sentinel;
    setupMeshes();
    EXPECT_EQ(meshTable[1].vertexNormals, nullptr);
    EXPECT_EQ(meshTable[0].vertexNormals, sentinel);
    meshTable[0].vertexNormals = kept[0];
    meshTable[1].vertexNormals = kept[1];
}

TEST(VertexNormalsTest, EveryEmbeddedVertexGetsAUnitNormal) {
    setupMeshes();
    for (int m = 0; m < 3; ++m) {
        recomputeVertexNormals(m);
        const MeshRecord& mesh = meshTable[m];
        ASSERT_NE(mesh.vertexNormals, nullptr);
        for (uint32_t v = 0; v < mesh.vertexCount; ++v) {
            const float* n = mesh.vertexNormals + 3 * v;
            EXPECT_NEAR(std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]), 1.0, 1e-6)
                << "mesh " << m << ", vertex " << v;
        }
    }
}

// Each pipe vertex sits on one wall and one end face, three triangles of each, so its normal
// leans halfway between them: 45 degrees from the end face's normal, and across from the
// tube's axis the way its wall faces.
TEST(VertexNormalsTest, PipeVertexLeansHalfwayBetweenWallAndEndFace) {
    setupMeshes();
    recomputeVertexNormals(0);
    const MeshRecord& pipe = meshTable[0];
    for (uint32_t v = 0; v < pipe.vertexCount; ++v) {
        const float* stored = pipe.vertexNormals + 3 * v;
        const double n[3] = {stored[0], -stored[2], stored[1]};  // turned back to the model frame
        const uint32_t role = v % 4;                             // outer near, outer far, ...
        const double endFace = (role == 0 || role == 3) ? 1.0 : -1.0;
        const double tilt = std::acos(n[1] * endFace) * 180.0 / 3.14159265358979323846;
        EXPECT_NEAR(tilt, 45.0, 0.5) << "vertex " << v;
        const float* p = pipe.positions + 3 * v;
        const double wallFacing = role < 2 ? 1.0 : -1.0;  // outer wall out, inner wall in
        EXPECT_GT((n[0] * p[0] + n[2] * p[2]) * wallFacing, 0.0) << "vertex " << v;
    }
}

TEST(VertexNormalsTest, IndexOutsideTheTableChangesNothing) {
    setupMeshes();
    const MeshRecord before = meshTable[0];
    computeVertexNormals(3);
    computeVertexNormals(-1);
    EXPECT_EQ(std::memcmp(&before, &meshTable[0], sizeof before), 0);
}

}  // namespace
