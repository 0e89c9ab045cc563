// The three embedded meshes: structure, winding, normals and bounds of the committed tables as
// setupMeshes publishes them.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <set>
#include <vector>

#include "geometry/meshes.h"

namespace {

struct Vec {
    double x, y, z;
};
Vec operator-(Vec a, Vec b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
// The operand order fixes the sign: x cross y gives +z, and swapping the operands turns the result
// round, so the winding test depends on it.
Vec cross(Vec a, Vec b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
double dot(Vec a, Vec b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
double length(Vec a) {
    return std::sqrt(dot(a, a));
}

// Reads entry i of a table packed three floats to an entry, so row 4 takes elements 12, 13 and 14.
// Widening to double keeps float rounding out of the later arithmetic.
Vec row(const float* table, uint32_t i) {
    return {table[3 * i], table[3 * i + 1], table[3 * i + 2]};
}

// A stored face normal (n.x, n.z, -n.y) turned back to n.
Vec turnedBack(Vec stored) {
    // Undoes the stored axis order: a stored (0, 0, -1) comes back as (0, 1, 0), which points up
    // the y axis.
    return {stored.x, -stored.z, stored.y};
}

// Stricter than ==: 0.0f and -0.0f compare equal but have different bits, so they fail here.
bool sameBits(float a, float b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

struct MeshFacts {
    const char* name;
    int index;
    uint32_t vertexCount, triangleCount;
    float bounds[6];  // minX, maxX, minY, maxY, minZ, maxZ as published
};

// The bounds are compared bit for bit, so each literal needs enough digits to round to the exact
// float in the table.
const MeshFacts kMeshes[] = {
    {"pipe", 0, 100, 200, {-99.80285f, 99.80267f, -2999.9998f, 1000.0f, -99.211464f, 100.00023f}},
    {"emblem", 1, 186, 356, {-8.970174f, 8.971059f, -0.872471f, 0.43643f, -4.372534f, 4.396999f}},
    {"starRing",
     2,
     272,
     560,
     {-20.973675f, 20.926327f, -2.54073f, 2.459272f, -21.054335f, 20.945663f}},
};

class MeshTableTest : public ::testing::TestWithParam<MeshFacts> {
protected:
    void SetUp() override {
        setupMeshes();
        // Points into the shared meshTable rather than at a copy, so the tests read the very
        // record setupMeshes filled.
        mesh = &meshTable[GetParam().index];
    }
    const MeshRecord* mesh = nullptr;
};

TEST_P(MeshTableTest, SetupFillsCountsAndTables) {
    EXPECT_EQ(mesh->ready, 1);
    EXPECT_EQ(mesh->vertexCount, GetParam().vertexCount);
    EXPECT_EQ(mesh->triangleCount, GetParam().triangleCount);
    EXPECT_NE(mesh->positions, nullptr);
    EXPECT_NE(mesh->indices, nullptr);
    EXPECT_NE(mesh->faceNormals, nullptr);
    EXPECT_NE(mesh->texCoords, nullptr);
}

TEST_P(MeshTableTest, BoundsAreTheDataExtremesBitForBit) {
    // Starting from the infinities lets the first vertex replace both limits, whatever its sign.
    float lo[3] = {INFINITY, INFINITY, INFINITY}, hi[3] = {-INFINITY, -INFINITY, -INFINITY};
    for (uint32_t v = 0; v < mesh->vertexCount; ++v) {
        for (int a = 0; a < 3; ++a) {
            lo[a] = std::min(lo[a], mesh->positions[3 * v + a]);
            hi[a] = std::max(hi[a], mesh->positions[3 * v + a]);
        }
    }
    const float stored[6] = {mesh->minX, mesh->maxX, mesh->minY,
                             mesh->maxY, mesh->minZ, mesh->maxZ};
    const float extremes[6] = {lo[0], hi[0], lo[1], hi[1], lo[2], hi[2]};
    for (int k = 0; k < 6; ++k) {
        EXPECT_TRUE(sameBits(stored[k], extremes[k])) << "bound " << k << ": " << stored[k];
        // The second comparison pins the published value itself; the first alone would still pass
        // if the positions and the bounds changed together.
        EXPECT_TRUE(sameBits(stored[k], GetParam().bounds[k]))
            << "bound " << k << ": " << stored[k];
    }
}

TEST_P(MeshTableTest, EveryVertexServesAtLeastThreeTriangles) {
    std::vector<int> uses(mesh->vertexCount, 0);
    for (uint32_t k = 0; k < 3 * mesh->triangleCount; ++k) {
        // ASSERT ends the test at a bad index, before the increment below could write past the end
        // of uses.
        ASSERT_LT(mesh->indices[k], mesh->vertexCount) << "index " << k;
        ++uses[mesh->indices[k]];
    }
    for (uint32_t v = 0; v < mesh->vertexCount; ++v) {
        EXPECT_GE(uses[v], 3) << "vertex " << v;
    }
}

TEST_P(MeshTableTest, FaceNormalsAreUnitOutwardAndMatchTheWinding) {
    for (uint32_t t = 0; t < mesh->triangleCount; ++t) {
        const Vec stored = row(mesh->faceNormals, t);
        EXPECT_NEAR(length(stored), 1.0, 0.000001) << "triangle " << t;
        const uint32_t* c = mesh->indices + 3 * t;
        const Vec p0 = row(mesh->positions, c[0]);
        // Taking both edges from corner 0 in index order makes the cross product follow the
        // winding. Dividing by its length leaves the cosine of the angle to the stored unit
        // normal, and 0.9999 allows about 0.8 degrees. A triangle with no area gives NaN, which
        // also fails the comparison.
        const Vec area = cross(row(mesh->positions, c[1]) - p0, row(mesh->positions, c[2]) - p0);
        // Counter-clockwise seen from outside: the corners' cross product runs along n.
        EXPECT_GT(dot(area, turnedBack(stored)) / length(area), 0.9999) << "triangle " << t;
    }
}

// The name becomes part of each test's name, so it has to be unique in the list and made only of
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Meshes, MeshTableTest, ::testing::ValuesIn(kMeshes),
                         [](const ::testing::TestParamInfo<MeshFacts>& param) {
                             return std::string(param.param.name);
                         });

// The two designed meshes: caps, walls and texture-coordinate ranges.
struct DesignFacts {
    const char* name;
    int index;
    // The tests rely on this triangle order. For the emblem, 0 to 185 are walls, 186 to 273 the
    // upper cap and 274 to 355 the lower cap.
    uint32_t wallsEnd,
        upperEnd;  // walls [0, wallsEnd), upper cap [wallsEnd, upperEnd), lower after
    float upperY, lowerY;
    // Distinct vertices in each cap. The two counts add up to the mesh's whole vertex count, 96 +
    // 90 = 186 for the emblem, so the walls bring in no vertices of their own.
    size_t upperVertices, lowerVertices;
    float texLow[3], texHigh[3];  // s, t, r
};

const DesignFacts kDesigns[] = {
    {"emblem",
     1,
     186,
     274,
     0.43643f,
     -0.872471f,
     96,
     90,
     {0.0226f, 0.0011f, 0.1738f},
     {0.9755f, 0.4887f, 1.0126f}},
    {"starRing",
     2,
     272,
     416,
     2.459272f,
     -2.54073f,
     136,
     136,
     {0.0005f, 0.0005f, 0.0005f},
     {0.9995f, 0.9995f, 0.9995f}},
};

class DesignedMeshTest : public ::testing::TestWithParam<DesignFacts> {
protected:
    void SetUp() override {
        setupMeshes();
        mesh = &meshTable[GetParam().index];
    }
    const MeshRecord* mesh = nullptr;
};

TEST_P(DesignedMeshTest, CapsAreFlatFaceOutwardAndHoldTheirVertices) {
    const DesignFacts& f = GetParam();
    // Neighbouring triangles share corners; the sets count each vertex once.
    std::set<uint32_t> upper, lower;
    for (uint32_t t = f.wallsEnd; t < mesh->triangleCount; ++t) {
        const bool isUpper = t < f.upperEnd;
        const Vec stored = row(mesh->faceNormals, t);
        // A cap facing +y stores (0, 0, -1); one facing -y stores (0, 0, 1).
        EXPECT_NEAR(stored.z, isUpper ? -1.0 : 1.0, 0.000001) << "triangle " << t;
        for (int k = 0; k < 3; ++k) {
            const uint32_t v = mesh->indices[3 * t + k];
            // Compared without tolerance: every corner of a cap must hold the very same float for
            // y.
            EXPECT_EQ(mesh->positions[3 * v + 1], isUpper ? f.upperY : f.lowerY)
                << "triangle " << t;
            (isUpper ? upper : lower).insert(v);
        }
    }
    EXPECT_EQ(upper.size(), f.upperVertices);
    EXPECT_EQ(lower.size(), f.lowerVertices);
}

TEST_P(DesignedMeshTest, WallsJoinTheTwoCaps) {
    const DesignFacts& f = GetParam();
    for (uint32_t t = 0; t < f.wallsEnd; ++t) {
        bool touchesUpper = false, touchesLower = false;
        for (int k = 0; k < 3; ++k) {
            // A wall triangle needs corners at both heights. One with all three at the same height
            // would lie flat in a cap plane and leave one of the flags false.
            const float y = mesh->positions[3 * mesh->indices[3 * t + k] + 1];
            touchesUpper |= y == f.upperY;
            touchesLower |= y == f.lowerY;
        }
        EXPECT_TRUE(touchesUpper && touchesLower) << "triangle " << t;
    }
}

TEST_P(DesignedMeshTest, TexCoordsSpanTheirRanges) {
    const DesignFacts& f = GetParam();
    for (int c = 0; c < 3; ++c) {
        float lo = INFINITY, hi = -INFINITY;
        for (uint32_t v = 0; v < mesh->vertexCount; ++v) {
            lo = std::min(lo, mesh->texCoords[3 * v + c]);
            hi = std::max(hi, mesh->texCoords[3 * v + c]);
        }
        // The extremes must reach the listed limits as well as stay inside them, so shrunken
        // coordinates fail just as stray ones do.
        EXPECT_NEAR(lo, f.texLow[c], 0.00001) << "component " << c;
        EXPECT_NEAR(hi, f.texHigh[c], 0.00001) << "component " << c;
    }
}

INSTANTIATE_TEST_SUITE_P(Meshes, DesignedMeshTest, ::testing::ValuesIn(kDesigns),
                         [](const ::testing::TestParamInfo<DesignFacts>& param) {
                             return std::string(param.param.name);
                         });

// The pipe: its construction rule, sample rows and texture layout.
class PipeMeshTest : public ::testing::Test {
protected:
    void SetUp() override { setupMeshes(); }
    // Bound when the fixture is constructed, before SetUp runs. That works because setupMeshes
    // fills the table entry in place.
    const MeshRecord& pipe = meshTable[0];
};

TEST_F(PipeMeshTest, VerticesFollowTheSegmentRule) {
    // The four vertices of a segment, in order: outer wall at y = 1000, outer wall at the far end,
    // inner wall at the far end, inner wall at y = 1000.
    const double radius[4] = {100, 100, 95, 95};
    const float y[4] = {1000.0f, -2999.9998f, -2999.9998f, 1000.0f};
    for (uint32_t k = 0; k < 25; ++k) {
        // 25 segments of 14.4 degrees make the full circle, starting at +z and turning towards +x.
        // Segment 1 lies at 75.6 degrees, so its outer x is 100 * cos(75.6) = 24.87.
        const double theta = (90.0 - 14.4 * k) * 3.14159265358979323846 / 180.0;
        for (uint32_t v = 0; v < 4; ++v) {
            const Vec p = row(pipe.positions, 4 * k + v);
            EXPECT_NEAR(p.x, radius[v] * std::cos(theta), 0.0003) << "vertex " << 4 * k + v;
            EXPECT_EQ(float(p.y), y[v]) << "vertex " << 4 * k + v;
            EXPECT_NEAR(p.z, radius[v] * std::sin(theta), 0.0003) << "vertex " << 4 * k + v;
        }
    }
}

TEST_F(PipeMeshTest, TrianglesJoinEachSegmentToTheNext) {
    for (uint32_t k = 0; k < 25; ++k) {
        // The modulo closes the tube: segment 24 has a = 96 and joins b = 0, the first segment.
        const uint32_t a = 4 * k, b = 4 * ((k + 1) % 25);
        // Four quads of two triangles each: outer wall, far end face, inner wall, near end face.
        // The corner order carries the winding, so the same triangle listed the other way round
        // fails.
        const uint32_t expected[24] = {a,     b + 1, b,     a,     a + 1, b + 1, a + 1, b + 2,
                                       b + 1, a + 1, a + 2, b + 2, a + 2, b + 3, b + 2, a + 2,
                                       a + 3, b + 3, a + 3, b,     b + 3, a + 3, a,     b};
        for (int i = 0; i < 24; ++i) {
            EXPECT_EQ(pipe.indices[24 * k + i], expected[i]) << "segment " << k << ", entry " << i;
        }
    }
}

TEST_F(PipeMeshTest, SampleRowsAreExact) {
    struct Sample {
        uint32_t vertex;
        float position[3], texCoord[3];
    };
    // Vertices 0 and 1 are the two ends of one outer edge, and vertex 4 starts the next segment,
    // so a shift in the row order shows.
    const Sample samples[] = {
        {0, {-0.000009f, 1000.0f, 99.99999f}, {0.079199f, 5.0f, 10.002392f}},
        {1, {-0.000184f, -2999.9998f, 100.00023f}, {4.920801f, 5.0f, 10.002392f}},
        {4, {24.868982f, 1000.0f, 96.858307f}, {0.235013f, 6.228442f, 10.002395f}},
    };
    for (const Sample& s : samples) {
        for (int c = 0; c < 3; ++c) {
            EXPECT_EQ(pipe.positions[3 * s.vertex + c], s.position[c]) << "vertex " << s.vertex;
            EXPECT_EQ(pipe.texCoords[3 * s.vertex + c], s.texCoord[c]) << "vertex " << s.vertex;
        }
    }
}

TEST_F(PipeMeshTest, TexCoordsLookDownTheTube) {
    for (uint32_t v = 0; v < 100; ++v) {
        const uint32_t k = v / 4, role = v % 4;
        // Roles 0 and 3 sit at the y = 1000 end. They map to a wide circle around (5, 5), the far
        // end to a tiny one, whichever wall the vertex is on.
        const bool near = role == 0 || role == 3;
        const Vec tex = row(pipe.texCoords, v);
        const double ds = tex.x - 5.0, dt = tex.y - 5.0;
        EXPECT_NEAR(std::sqrt(ds * ds + dt * dt), near ? 4.92 : 0.079, near ? 0.01 : 0.001)
            << "vertex " << v;
        // The texture angle runs a quarter turn ahead of the vertex's own angle: segment 0 stands
        // at 90 degrees and maps to 180, which puts vertex 0 at s = 0.079, t = 5.
        const double expectedAngle = 90.0 - 14.4 * k + 90.0;
        double angle = std::atan2(dt, ds) * 180.0 / 3.14159265358979323846 - expectedAngle;
        // atan2 jumps from 180 to -180 degrees, so at segment 0 a dt just below zero gives a
        // difference near -360. The remainder folds that back to about 0.
        angle = std::remainder(angle, 360.0);
        EXPECT_NEAR(angle, 0.0, 0.1) << "vertex " << v;
        // The outer wall (roles 0 and 1) has the larger third coordinate; the tolerance is far
        // below the 0.0012 between the two values.
        EXPECT_NEAR(tex.z, role < 2 ? 10.0024 : 10.0012, 0.0001) << "vertex " << v;
    }
}

}  // namespace
