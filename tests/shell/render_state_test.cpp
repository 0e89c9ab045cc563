/*
 * Creates a display on a real offscreen context and checks the OpenGL state it leaves behind,
 * mostly by drawing plain quads and reading single pixels back. The tests set no camera, depth,
 * culling or texturing switches themselves, so what the pixels show comes from createDisplay. The
 * last three tests resize instead, through windowProc or resizeViewport, and query the viewport,
 * the matrices or the cleared buffers.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>

#include "shell/render_state.h"
#include "tests/shell/shell_fixture.h"

namespace {

// The matrix gluPerspective makes, column by column, from its documented formula.
std::vector<double> perspective(double fovY, double aspect, double zNear, double zFar) {
    // fovY is the full angle in degrees, so dividing by 360 gives half of it in radians: 60
    // becomes 30 degrees, the tangent is 0.577 and f is 1.732.
    const double f = 1.0 / std::tan(fovY * M_PI / 360.0);
    std::vector<double> m(16, 0.0);
    m[0] = f / aspect;
    m[5] = f;
    m[10] = (zFar + zNear) / (zNear - zFar);
    // Column 2, row 3: it makes w equal to -z, the distance in front of the viewer.
    m[11] = -1.0;
    m[14] = 2.0 * zFar * zNear / (zNear - zFar);
    return m;
}

std::vector<double> matrix(GLenum which) {
    // Sized beforehand, because glGetDoublev writes all 16 entries through the bare pointer.
    std::vector<double> m(16);
    glGetDoublev(which, m.data());
    return m;
}

void expectMatrixNear(const std::vector<double>& actual, const std::vector<double>& expected) {
    for (int i = 0; i < 16; ++i) {
        // The tolerance grows with the entry but does not vanish at 0: an expected 0 allows
        // 0.00001, an expected 1.732 about 0.000027.
        EXPECT_NEAR(actual[i], expected[i], 1e-5 * (1.0 + std::fabs(expected[i]))) << "entry " << i;
    }
}

const std::vector<double> identity = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

using Rgba = std::array<uint8_t, 4>;
// Alpha is 255 in both colours, since glColor3ub sets full alpha and the clear below uses an alpha
// of 1.
const Rgba white = {255, 255, 255, 255};
const Rgba black = {0, 0, 0, 255};

struct Point {
    int x, y;  // from the bottom left
};

Rgba pixelAt(int x, int y) {
    Rgba pixel = {};
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel.data());
    return pixel;
}

void clearColourAndDepth() {
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

// A quad in the plane z, counter-clockwise as the viewer sees it, texture coordinates 0 to 1.
void drawQuad(float left, float bottom, float right, float top, float z) {
    glBegin(GL_QUADS);
    // A vertex takes the texture coordinate current at its glVertex call, so each coordinate has
    // to come first.
    glTexCoord2f(0.0f, 0.0f);
    glVertex3f(left, bottom, z);
    glTexCoord2f(1.0f, 0.0f);
    glVertex3f(right, bottom, z);
    glTexCoord2f(1.0f, 1.0f);
    glVertex3f(right, top, z);
    glTexCoord2f(0.0f, 1.0f);
    glVertex3f(left, top, z);
    glEnd();
}

class ViewportAndDefaultStateTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        // Has to come before createDisplay, whose GL calls need the real context.
        useOffscreenContextInScript(true);
        ASSERT_TRUE(createDisplay("render state", 640, 480, 32, false));
    }
    void TearDown() override {
        // Goes before the base TearDown, because the reset there lets go of the context.
        destroyDisplay();
        ShellTest::TearDown();
    }

    // `count` has to match what OpenGL writes for `which`, 4 for the viewport and 1 for the matrix
    // mode; a smaller one would let it write past the vector.
    static std::vector<GLint> integers(GLenum which, int count) {
        std::vector<GLint> values(count);
        glGetIntegerv(which, values.data());
        return values;
    }
};

// What the state after createDisplay does to a picture: the camera, the depth test, the culling
// and the texturing each show in the pixels of a few plain quads.
TEST_F(ViewportAndDefaultStateTest, ViewIsSixtyDegreesHighAtTheWindowsAspect) {
    clearColourAndDepth();
    glColor3ub(255, 255, 255);
    // At a distance of sqrt(3), tan(30 degrees) = 1: the quad spans the full height and, at 4:3,
    // the middle three quarters of the width.
    drawQuad(-1.0f, -1.0f, 1.0f, 1.0f, -static_cast<float>(std::sqrt(3.0)));
    // The half width in view is 4/3, so x = 1 lands at 320 + 320 * 3/4 = 560 and x = -1 at 80.
    // Columns 80 and 559 are the outermost ones covered, 79 and 560 the first ones outside.
    for (const Point& inside : {Point{320, 0}, Point{320, 479}, Point{80, 240}, Point{559, 240}}) {
        EXPECT_EQ(pixelAt(inside.x, inside.y), white) << inside.x << ", " << inside.y;
    }
    for (const Point& outside : {Point{79, 240}, Point{560, 240}}) {
        EXPECT_EQ(pixelAt(outside.x, outside.y), black) << outside.x << ", " << outside.y;
    }
}

TEST_F(ViewportAndDefaultStateTest, LaterQuadAtTheSameDepthCoversAndAFartherOneStaysBehind) {
    clearColourAndDepth();
    glColor3ub(255, 0, 0);
    drawQuad(-1.0f, -1.0f, 1.0f, 1.0f, -10.0f);
    // Colours come out as drawn: no lighting, fog or blending changes them.
    glColor3ub(200, 100, 50);
    // Shows up only if the depth test accepts equal depth; with a strict "less" the first, red
    // quad would stay.
    drawQuad(-1.0f, -1.0f, 1.0f, 1.0f, -10.0f);
    glColor3ub(0, 0, 255);
    // Drawn last but farther away. At distance 20 the view reaches about 15.4 sideways and 11.5
    // up, so this quad fills the window except where the small one, about 42 pixels to each side
    // of the centre, is nearer.
    drawQuad(-50.0f, -50.0f, 50.0f, 50.0f, -20.0f);
    EXPECT_EQ(pixelAt(320, 240), (Rgba{200, 100, 50, 255}));
    EXPECT_EQ(pixelAt(5, 5), (Rgba{0, 0, 255, 255}));
}

TEST_F(ViewportAndDefaultStateTest, FacesTurnedAwayAreNotDrawn) {
    clearColourAndDepth();
    glColor3ub(255, 255, 255);
    glBegin(GL_QUADS);  // clockwise as the viewer sees it
    // Goes up the left side first, the reverse of drawQuad's order. Without culling the centre
    // would come out white.
    glVertex3f(-1.0f, -1.0f, -10.0f);
    glVertex3f(-1.0f, 1.0f, -10.0f);
    glVertex3f(1.0f, 1.0f, -10.0f);
    glVertex3f(1.0f, -1.0f, -10.0f);
    glEnd();
    EXPECT_EQ(pixelAt(320, 240), black);
}

TEST_F(ViewportAndDefaultStateTest, BoundImageShowsOnTheQuad) {
    const GLuint texture = 77;
    const uint8_t image[4] = {10, 20, 30, 255};
    glBindTexture(GL_TEXTURE_2D, texture);
    // GL_NEAREST reads level 0 alone, so the single image given below is all the texture needs.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, image);
    clearColourAndDepth();
    // Under OpenGL's default modulation white leaves the texel as it is, so the exact image bytes
    // can be expected.
    glColor3ub(255, 255, 255);
    drawQuad(-1.0f, -1.0f, 1.0f, 1.0f, -10.0f);
    EXPECT_EQ(pixelAt(320, 240), (Rgba{10, 20, 30, 255}));
    glBindTexture(GL_TEXTURE_2D, 0);
    glDeleteTextures(1, &texture);
    // An OpenGL error is kept until it is read, so this one check also covers the earlier calls of
    // the test.
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(ViewportAndDefaultStateTest, SizeMessageWithHeightZeroTakesOne) {
    windowProc(windowHandle, WM_SIZE, SIZE_RESTORED, MAKELPARAM(300, 0));

    // The height is raised from 0 to 1 before the aspect is worked out, which gives 300 / 1
    // instead of a division by zero.
    EXPECT_EQ(integers(GL_VIEWPORT, 4), (std::vector<GLint>{0, 0, 300, 1}));
    expectMatrixNear(matrix(GL_PROJECTION_MATRIX), perspective(60.0, 300.0, 0.2, 5000.0));
}

TEST_F(ViewportAndDefaultStateTest, MinimisedSizeHandsOnAnEmptyViewport) {
    windowProc(windowHandle, WM_SIZE, SIZE_MINIMIZED, MAKELPARAM(0, 0));

    // The width stays 0. The projection is not compared here, as perspective() would divide by an
    // aspect of 0.
    EXPECT_EQ(integers(GL_VIEWPORT, 4), (std::vector<GLint>{0, 0, 0, 1}));
}

TEST_F(ViewportAndDefaultStateTest,
       ResizeLeavesIdentityModelViewAndClearsToOpaqueBlackAtFullDepth) {
    // Moves the model view and leaves the projection selected, so that resizeViewport has to put
    // both right.
    glTranslatef(1.0f, 2.0f, 3.0f);
    glMatrixMode(GL_PROJECTION);

    resizeViewport(800, 600);

    EXPECT_EQ(integers(GL_MATRIX_MODE, 1)[0], GL_MODELVIEW);
    expectMatrixNear(matrix(GL_MODELVIEW_MATRIX), identity);
    // Clears without clearColourAndDepth, which sets a clear colour of its own and would hide the
    // one under test.
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // Starts at 0 so that a read that fails cannot pass for full depth.
    GLfloat depth = 0.0f;
    glReadPixels(10, 10, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, &depth);
    EXPECT_EQ(depth, 1.0f);
    EXPECT_EQ(pixelAt(10, 10), black);
}

}  // namespace
