// drawSprite and drawMesh in a real (headless) GL context.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "geometry/draw_mesh.h"
#include "geometry/meshes.h"
#include "geometry/sprite.h"
#include "glext/glext.h"
#include "tests/support/gl_context.h"

#include <EGL/egl.h>

// The platform layer answers wglGetProcAddress in the program; where this test is linked
// without it, the real lookup stands in. Weak, so the platform's definition wins when present.
__attribute__((weak)) PROC WINAPI wglGetProcAddress(LPCSTR name) {
    return reinterpret_cast<PROC>(eglGetProcAddress(name));
}

namespace {

constexpr int kSide = 64;

struct Rgba {
    uint8_t r, g, b, a;
};

// Pixel (column, row) of the read-back framebuffer, row 0 at the bottom.
Rgba pixelAt(const std::vector<uint8_t>& pixels, int width, int column, int row) {
    // Four bytes per pixel: column 20, row 43 at width 64 starts at byte 4 * (43 * 64 + 20) =
    // 11088. Nothing is range-checked, so callers must pass positions inside the buffer.
    const uint8_t* p = pixels.data() + 4 * (row * width + column);
    return {p[0], p[1], p[2], p[3]};
}

// One framebuffer pixel per unit: the view spans -32..32 on both axes.
void pixelExactView() {
    ensureHeadlessGlContext(kSide, kSide);
    glViewport(0, 0, kSide, kSide);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // x = -12 falls on the left edge of column -12 + 32 = 20. Edges at whole units therefore lie
    // between pixel centres, which makes coverage exact.
    glOrtho(-kSide / 2, kSide / 2, -kSide / 2, kSide / 2, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
}

struct SpriteCase {
    float height, width;
    int firstColumn, columns, firstRow, rows;  // covered pixels; columns 0 for none
};

class DrawSpriteCoverageTest : public ::testing::TestWithParam<SpriteCase> {};

TEST_P(DrawSpriteCoverageTest, CoversExactlyItsRectangle) {
    const SpriteCase c = GetParam();
    pixelExactView();
    glEnable(GL_TEXTURE_2D);
    glColor4f(0.0f, 1.0f, 0.0f, 1.0f);
    drawSprite(c.height, c.width, 0);  // the default texture shows the plain colour
    const std::vector<uint8_t> pixels = readFramebufferRgba();
    ASSERT_EQ(pixels.size(), size_t(4 * kSide * kSide));
    int covered = 0;
    for (int row = 0; row < kSide; ++row) {
        for (int column = 0; column < kSide; ++column) {
            const bool inside = c.columns > 0 && column >= c.firstColumn &&
                                column < c.firstColumn + c.columns && row >= c.firstRow &&
                                row < c.firstRow + c.rows;
            const Rgba p = pixelAt(pixels, kSide, column, row);
            ASSERT_EQ(p.g, inside ? 255 : 0) << "column " << column << ", row " << row;
            ASSERT_EQ(p.r, 0);
            covered += inside;
        }
    }
    // covered counts expected pixels, not drawn ones, so this checks the case itself: a rectangle
    // reaching outside the framebuffer would count fewer.
    EXPECT_EQ(covered, c.columns * c.rows);
}

INSTANTIATE_TEST_SUITE_P(Rectangles, DrawSpriteCoverageTest,
                         ::testing::Values(SpriteCase{4, 24, 20, 24, 30, 4},  // height comes first
                                           SpriteCase{24, 4, 30, 4, 20, 24},
                                           SpriteCase{64, 64, 0, 64, 0, 64},
                                           SpriteCase{4, 0, 0, 0, 0, 0},
                                           SpriteCase{0, 24, 0, 0, 0, 0}));

// The sprite spans -16..16, so its quadrants meet at pixel 32 and each is 16 pixels wide and high.
// The probes at 20 and 43 lie well inside them, one per texel.
TEST(DrawSpriteTest, FirstImageRowIsOnTopAndSGrowsWithX) {
    pixelExactView();
    // 2 x 2 image, first row red then green, second row blue then white.
    const uint8_t texels[16] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
    glBindTexture(GL_TEXTURE_2D, 5);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 2, 2, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels);
    // Nearest filtering keeps texel colours unmixed. The minifying filter must also avoid mipmaps:
    // its default uses them, and with only level 0 loaded the texture would be incomplete and not
    // applied.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    // Unbound here so that the binding read back below can only come from drawSprite.
    glBindTexture(GL_TEXTURE_2D, 0);
    glEnable(GL_TEXTURE_2D);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glColor4f(1, 1, 1, 1);
    drawSprite(32, 32, 5);

    GLint bound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ(bound, 5);
    // The current coordinate is the last one drawSprite gave: (0, 1), the lower left corner, as t
    // grows downwards here.
    GLfloat coords[4];
    glGetFloatv(GL_CURRENT_TEXTURE_COORDS, coords);
    EXPECT_EQ(coords[0], 0.0f);
    EXPECT_EQ(coords[1], 1.0f);

    const std::vector<uint8_t> pixels = readFramebufferRgba();
    const Rgba topLeft = pixelAt(pixels, kSide, 20, 43);
    const Rgba topRight = pixelAt(pixels, kSide, 43, 43);
    const Rgba bottomLeft = pixelAt(pixels, kSide, 20, 20);
    const Rgba bottomRight = pixelAt(pixels, kSide, 43, 20);
    EXPECT_EQ(topLeft.r, 255);
    EXPECT_EQ(topLeft.g, 0);
    EXPECT_EQ(topRight.g, 255);
    EXPECT_EQ(topRight.r, 0);
    EXPECT_EQ(bottomLeft.b, 255);
    EXPECT_EQ(bottomLeft.r, 0);
    EXPECT_EQ(bottomRight.r, 255);
    EXPECT_EQ(bottomRight.b, 255);
    glDisable(GL_TEXTURE_2D);
    GLuint name = 5;
    glDeleteTextures(1, &name);
}

// The records with their normals, computed once per process.
void meshesReady() {
    static bool ready = false;
    if (!ready) {
        setupMeshes();
        computeVertexNormals(0);
        computeVertexNormals(1);
        computeVertexNormals(2);
        ready = true;
    }
}

// Compares exactly, since GL should hand back the values as given. Only three floats are covered,
// so a fourth is left to the caller.
void expectRow(const GLfloat* actual, const float* row, const char* what) {
    EXPECT_EQ(actual[0], row[0]) << what;
    EXPECT_EQ(actual[1], row[1]) << what;
    EXPECT_EQ(actual[2], row[2]) << what;
}

// GL keeps the attributes of the last vertex as current state, so reading them after the draw
// shows what drawMesh sent for the final corner.
TEST(DrawMeshTest, BothUnitsEndWithTheLastCornersRow) {
    ensureHeadlessGlContext(kSide, kSide);
    meshesReady();
    for (const MeshRecord& mesh : meshTable) {
        drawMesh(&mesh);
        const uint32_t last = mesh.indices[3 * mesh.triangleCount - 1];
        GLfloat unit0[4], unit1[4], normal[3];
        glActiveTexture(GL_TEXTURE1);
        glGetFloatv(GL_CURRENT_TEXTURE_COORDS, unit1);
        glActiveTexture(GL_TEXTURE0);
        glGetFloatv(GL_CURRENT_TEXTURE_COORDS, unit0);
        glGetFloatv(GL_CURRENT_NORMAL, normal);
        expectRow(unit0, mesh.texCoords + 3 * last, "unit 0");
        expectRow(unit1, mesh.texCoords + 3 * last, "unit 1");
        EXPECT_EQ(unit0[3], 1.0f);
        expectRow(normal, mesh.vertexNormals + 3 * last, "normal");
    }
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

// Feedback mode reports every corner as GL received it: its position and its unit-0 texture
// coordinate must come from the same row as the index names.
TEST(DrawMeshTest, EachCornerTakesAllItsDataFromOneRow) {
    pixelExactView();
    // Two triangles of a square that share the diagonal from corner 1 to corner 3. The rows hold
    // different values and the indices are out of order, so a corner built from the wrong row
    // shows up.
    const float positions[] = {-10, -10, 0, 10, -10, 0, 10, 10, 0, -10, 10, 0};
    const float texCoords[] = {0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f,
                               0.7f, 0.8f, 0.9f, 1.0f, 1.1f, 1.2f};
    const float normals[] = {0, 0, 1, 0, 1, 0, 1, 0, 0, 0.6f, 0.8f, 0};
    const uint32_t indices[] = {2, 3, 1, 3, 0, 1};
    MeshRecord mesh = {};
    mesh.vertexCount = 4;
    mesh.triangleCount = 2;
    mesh.positions = positions;
    mesh.indices = indices;
    // The cast only meets the field's type; the array is const, so drawMesh may only read it.
    mesh.vertexNormals = const_cast<float*>(normals);
    mesh.texCoords = texCoords;

    GLfloat feedback[128] = {};
    glFeedbackBuffer(128, GL_3D_COLOR_TEXTURE, feedback);
    glRenderMode(GL_FEEDBACK);
    drawMesh(&mesh);
    // A corner takes 3 position, 4 colour and 4 texture values, 11 in all. A triangle adds a token
    // and a corner count, making 35, so two fill 70 of the 128 floats. Leaving feedback mode
    // returns the number written, or a negative one on overflow. Clipping could change the corner
    // count, but these corners lie well inside the view.
    ASSERT_EQ(glRenderMode(GL_RENDER), 2 * (2 + 3 * 11));
    for (int t = 0; t < 2; ++t) {
        const GLfloat* polygon = feedback + t * (2 + 3 * 11);
        ASSERT_EQ(polygon[0], GLfloat(GL_POLYGON_TOKEN));
        ASSERT_EQ(polygon[1], 3.0f);
        for (int corner = 0; corner < 3; ++corner) {
            const GLfloat* v = polygon + 2 + 11 * corner;  // x, y, z, r, g, b, a, s, t, r, q
            const uint32_t i = indices[3 * t + corner];
            // Feedback gives window coordinates: model x = -10 becomes -10 + 32 = 22.
            EXPECT_EQ(v[0], positions[3 * i] + kSide / 2)
                << "triangle " << t << ", corner " << corner;
            EXPECT_EQ(v[1], positions[3 * i + 1] + kSide / 2)
                << "triangle " << t << ", corner " << corner;
            EXPECT_EQ(v[7], texCoords[3 * i]) << "triangle " << t << ", corner " << corner;
            EXPECT_EQ(v[8], texCoords[3 * i + 1]) << "triangle " << t << ", corner " << corner;
            EXPECT_EQ(v[9], texCoords[3 * i + 2]) << "triangle " << t << ", corner " << corner;
        }
    }
    GLfloat normal[3];
    glGetFloatv(GL_CURRENT_NORMAL, normal);
    // The last index is 1, so the current normal should be row 1, (0, 1, 0).
    expectRow(normal, normals + 3 * 1, "normal of the last corner");
}

struct StackCase {
    GLenum mode, depthQuery, matrixQuery;
};

class DrawMeshStackTest : public ::testing::TestWithParam<StackCase> {};

TEST_P(DrawMeshStackTest, LeavesTheCurrentStackAsItWas) {
    const StackCase c = GetParam();
    ensureHeadlessGlContext(kSide, kSide);
    meshesReady();
    glMatrixMode(c.mode);
    glLoadIdentity();
    // A matrix other than identity, so that a reset to identity in drawMesh would be noticed.
    glTranslatef(1.0f, 2.0f, 3.0f);
    GLint depthBefore = 0, depthAfter = 0;
    GLfloat before[16], after[16];
    glGetIntegerv(c.depthQuery, &depthBefore);
    glGetFloatv(c.matrixQuery, before);
    drawMesh(&meshTable[1]);
    glGetIntegerv(c.depthQuery, &depthAfter);
    glGetFloatv(c.matrixQuery, after);
    EXPECT_EQ(depthAfter, depthBefore);
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(after[i], before[i]);
    }
    GLint mode = 0;
    glGetIntegerv(GL_MATRIX_MODE, &mode);
    EXPECT_EQ(GLenum(mode), c.mode);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    // Clears the translation, which on the texture stack would shift coordinates in later tests
    // sharing the context, and makes modelview current again.
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
}

INSTANTIATE_TEST_SUITE_P(
    Stacks, DrawMeshStackTest,
    ::testing::Values(StackCase{GL_MODELVIEW, GL_MODELVIEW_STACK_DEPTH, GL_MODELVIEW_MATRIX},
                      StackCase{GL_TEXTURE, GL_TEXTURE_STACK_DEPTH, GL_TEXTURE_MATRIX}));

TEST(DrawMeshTest, MeshWithoutTrianglesDrawsNothingAndBalances) {
    ensureHeadlessGlContext(kSide, kSide);
    MeshRecord empty = {};
    GLint depthBefore = 0, depthAfter = 0;
    glMatrixMode(GL_MODELVIEW);
    glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &depthBefore);
    drawMesh(&empty);
    glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &depthAfter);
    EXPECT_EQ(depthAfter, depthBefore);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

// ---------------------------------------------------------------------------------------------
// The emblem and the star ring as part three shows them: tilted -90 degrees about x, textured by
// sphere-mapped coordinates. Each render is also written to the test's folder (PPM) to look at.

constexpr int kRenderWidth = 320, kRenderHeight = 240;

// A sphere map in the given tint: bright sky above, a horizon, darker ground below.
void uploadSphereMap(GLuint name, float red, float green, float blue) {
    // A texture belongs to the context it is loaded in, so the same size is requested here as in
    // renderSphereMapped.
    ensureHeadlessGlContext(kRenderWidth, kRenderHeight);
    std::vector<uint8_t> texels(64 * 64 * 4);
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 64; ++x) {
            // Texel centres mapped to -1..1: y = 0 gives v = -0.984 and y = 63 gives 0.984. Row 0
            // is the bottom of the map, so positive v is sky.
            const double u = (x + 0.5) / 32.0 - 1.0, v = (y + 0.5) / 32.0 - 1.0;
            // Brightness jumps at v = 0 from 0.55 to 0.75, which forms the horizon.
            const double sky = v > 0.0 ? 0.75 + 0.25 * v : 0.35 + 0.2 * (1.0 + v);
            const double glint =
                std::exp(-((u + 0.35) * (u + 0.35) + (v - 0.45) * (v - 0.45)) * 18.0);
            const double level = std::min(1.0, sky * (1.0 - 0.25 * u * u) + glint);
            uint8_t* t = texels.data() + 4 * (y * 64 + x);
            // The added glint can take a channel past 1, so it is clamped before the cast, as a
            // value above 255 doesn't fit uint8_t.
            t[0] = uint8_t(255.0 * std::min(1.0, level * red + 0.3 * glint));
            t[1] = uint8_t(255.0 * std::min(1.0, level * green + 0.3 * glint));
            t[2] = uint8_t(255.0 * std::min(1.0, level * blue + 0.3 * glint));
            t[3] = 255;
        }
    }
    glBindTexture(GL_TEXTURE_2D, name);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 64, 64, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
}

// Returns the pixels bottom row first. The texturing and depth test enabled here are disabled
// again, so they don't leak into tests sharing the context.
std::vector<uint8_t> renderSphereMapped(const MeshRecord& mesh, float distance, float spin,
                                        GLuint texture, const std::string& file) {
    ensureHeadlessGlContext(kRenderWidth, kRenderHeight);
    glViewport(0, 0, kRenderWidth, kRenderHeight);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(60.0, double(kRenderWidth) / kRenderHeight, 0.1, 1000.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glClearColor(0.08f, 0.1f, 0.2f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    // Generated s and t replace those drawMesh sends, and follow from the eye-space normal and
    // view direction.
    glTexGeni(GL_S, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);
    glTexGeni(GL_T, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);
    glEnable(GL_TEXTURE_GEN_S);
    glEnable(GL_TEXTURE_GEN_T);
    glColor4f(1, 1, 1, 1);
    glPushMatrix();
    // Transforms apply to the model in reverse order: spin about its own z, then tilt, then move
    // away. The tilt takes (x, y, z) to (x, z, -y), so model z points up on screen, which screenOf
    // relies on.
    glTranslatef(0.0f, 0.0f, -distance);
    glRotatef(-90.0f, 1.0f, 0.0f, 0.0f);
    glRotatef(spin, 0.0f, 0.0f, 1.0f);
    drawMesh(&mesh);
    glPopMatrix();
    glDisable(GL_TEXTURE_GEN_S);
    glDisable(GL_TEXTURE_GEN_T);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_DEPTH_TEST);
    std::vector<uint8_t> pixels = readFramebufferRgba();
    if (std::FILE* out = std::fopen(file.c_str(), "wb")) {
        std::fprintf(out, "P6\n%d %d\n255\n", kRenderWidth, kRenderHeight);
        // PPM starts with the top row and has no alpha, so rows are written in reverse with 3 of
        // each 4 bytes.
        for (int row = kRenderHeight - 1; row >= 0; --row) {
            for (int column = 0; column < kRenderWidth; ++column) {
                std::fwrite(pixels.data() + 4 * (row * kRenderWidth + column), 1, 3, out);
            }
        }
        std::fclose(out);
    }
    return pixels;
}

// Compares with the clear colour as bytes: 0.08 gives 20 and 0.2 gives 51. The darkest red in the
// sphere maps used here is above 50, so a textured pixel isn't taken for background.
bool isBackground(const std::vector<uint8_t>& pixels, int column, int row) {
    const Rgba p = pixelAt(pixels, kRenderWidth, column, row);
    return p.r == uint8_t(0.08f * 255 + 0.5f) && p.b == uint8_t(0.2f * 255 + 0.5f);
}

// Screen position of a model point (x, z) of the lower cap, for the render above.
void screenOf(float x, float z, float distance, int& column, int& row) {
    // Half the 60 degree vertical view angle is 30, so the focal length is 120 / tan 30, about
    // 207.8 pixels, and the 4:3 aspect makes it the same across. At distance 50, x = 7.6 and z =
    // 10.5 give column 160 + 31.6 = 191 and row 120 + 43.6 = 163. The point is treated as lying at
    // model y = 0, with no spin.
    const double focal = (kRenderHeight / 2.0) / std::tan(30.0 * 3.14159265358979 / 180.0);
    column = int(kRenderWidth / 2.0 + focal * x / distance);
    row = int(kRenderHeight / 2.0 + focal * z / distance);
}

TEST(MeshRenderTest, StarRingShowsItsStarRingAndHoles) {
    meshesReady();
    uploadSphereMap(41, 0.85f, 0.88f, 0.95f);
    const float distance = 50.0f;
    const std::vector<uint8_t> pixels =
        renderSphereMapped(meshTable[2], distance, 0.0f, 41, "star_ring.ppm");
    struct Probe {
        float x, z;
        bool solid;
        const char* where;
    };
    const Probe probes[] = {
        {0.0f, 0.0f, true, "star centre"},         {0.0f, 12.0f, true, "top arm"},
        {0.0f, 18.8f, true, "ring above the top"}, {0.0f, 23.0f, false, "outside the ring"},
        {0.0f, -13.0f, false, "hole below"},       {7.6f, 10.5f, false, "hole upper right"},
    };
    for (const Probe& p : probes) {
        int column, row;
        screenOf(p.x, p.z, distance, column, row);
        EXPECT_EQ(!isBackground(pixels, column, row), p.solid) << p.where;
    }
}

TEST(MeshRenderTest, EmblemShowsTwoCupsEachHoldingAStar) {
    meshesReady();
    uploadSphereMap(42, 1.0f, 0.8f, 0.35f);
    const float distance = 18.0f;
    const std::vector<uint8_t> pixels =
        renderSphereMapped(meshTable[1], distance, 0.0f, 42, "emblem.ppm");
    // Both halves take the same probes, shifted by their centre. In the right half, probe x = 3.0
    // becomes 7.586, which at distance 18 is column 247.
    for (float centre : {-4.586f, 4.586f}) {
        struct Probe {
            float x, z;
            bool solid;
            const char* where;
        };
        const Probe probes[] = {
            {0.0f, 1.4f, true, "star centre"},
            {0.0f, -3.85f, true, "bottom of the cup"},
            {0.0f, -2.4f, false, "inside the cup, under the star"},
            {0.0f, 4.2f, true, "top tip of the star"},
            {3.0f, 3.2f, false, "opening of the cup"},
        };
        for (const Probe& p : probes) {
            int column, row;
            screenOf(centre + p.x, p.z, distance, column, row);
            EXPECT_EQ(!isBackground(pixels, column, row), p.solid) << p.where << " at " << centre;
        }
    }
}

}  // namespace
