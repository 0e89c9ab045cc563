#include <gtest/gtest.h>

#include <cmath>

#include "shell/render_state.h"
#include "tests/shell/shell_fixture.h"

namespace {

// The matrix gluPerspective makes, column by column, from its documented formula.
std::vector<double> perspective(double fovY, double aspect, double zNear, double zFar) {
    const double f = 1.0 / std::tan(fovY * M_PI / 360.0);
    std::vector<double> m(16, 0.0);
    m[0] = f / aspect;
    m[5] = f;
    m[10] = (zFar + zNear) / (zNear - zFar);
    m[11] = -1.0;
    m[14] = 2.0 * zFar * zNear / (zNear - zFar);
    return m;
}

std::vector<double> matrix(GLenum which) {
    std::vector<double> m(16);
    glGetDoublev(which, m.data());
    return m;
}

void expectMatrixNear(const std::vector<double>& actual, const std::vector<double>& expected) {
    for (int i = 0; i < 16; ++i) {
        EXPECT_NEAR(actual[i], expected[i], 1e-5 * (1.0 + std::fabs(expected[i]))) << "entry " << i;
    }
}

const std::vector<double> identity = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

class RenderStateTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        useOffscreenContextInScript(true);
        ASSERT_TRUE(createDisplay("render state", 640, 480, 32, false));
    }
    void TearDown() override {
        destroyDisplay();
        ShellTest::TearDown();
    }

    static std::vector<GLint> integers(GLenum which, int count) {
        std::vector<GLint> values(count);
        glGetIntegerv(which, values.data());
        return values;
    }
};

TEST_F(RenderStateTest, StateAfterCreateDisplay) {
    EXPECT_EQ(integers(GL_VIEWPORT, 4), (std::vector<GLint>{0, 0, 640, 480}));
    expectMatrixNear(matrix(GL_PROJECTION_MATRIX), perspective(60.0, 640.0 / 480.0, 0.2, 5000.0));
    expectMatrixNear(matrix(GL_MODELVIEW_MATRIX), identity);
    EXPECT_EQ(integers(GL_MATRIX_MODE, 1)[0], GL_MODELVIEW);

    EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
    EXPECT_EQ(integers(GL_CULL_FACE_MODE, 1)[0], GL_BACK);
    EXPECT_EQ(integers(GL_FRONT_FACE, 1)[0], GL_CCW);
    EXPECT_EQ(integers(GL_PERSPECTIVE_CORRECTION_HINT, 1)[0], GL_NICEST);
    EXPECT_TRUE(glIsEnabled(GL_COLOR_MATERIAL));
    EXPECT_EQ(integers(GL_COLOR_MATERIAL_FACE, 1)[0], GL_FRONT);
    EXPECT_EQ(integers(GL_COLOR_MATERIAL_PARAMETER, 1)[0], GL_AMBIENT_AND_DIFFUSE);
    GLfloat shininess = 0.0f;
    glGetMaterialfv(GL_FRONT, GL_SHININESS, &shininess);
    EXPECT_EQ(shininess, 128.0f);
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_EQ(integers(GL_DEPTH_FUNC, 1)[0], GL_LEQUAL);
    GLdouble clearDepth = 0.0;
    glGetDoublev(GL_DEPTH_CLEAR_VALUE, &clearDepth);
    EXPECT_EQ(clearDepth, 1.0);
    GLfloat clearColour[4] = {};
    glGetFloatv(GL_COLOR_CLEAR_VALUE, clearColour);
    EXPECT_EQ(std::vector<GLfloat>(clearColour, clearColour + 4),
              (std::vector<GLfloat>{0.0f, 0.0f, 0.0f, 0.5f}));
    EXPECT_EQ(integers(GL_POLYGON_MODE, 2), (std::vector<GLint>{GL_FILL, GL_FILL}));
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
    EXPECT_EQ(integers(GL_SHADE_MODEL, 1)[0], GL_SMOOTH);
    EXPECT_FALSE(glIsEnabled(GL_LIGHTING));
    EXPECT_FALSE(glIsEnabled(GL_FOG));
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(RenderStateTest, SizeMessageWithHeightZeroTakesOne) {
    windowProc(windowHandle, WM_SIZE, SIZE_RESTORED, MAKELPARAM(300, 0));

    EXPECT_EQ(integers(GL_VIEWPORT, 4), (std::vector<GLint>{0, 0, 300, 1}));
    expectMatrixNear(matrix(GL_PROJECTION_MATRIX), perspective(60.0, 300.0, 0.2, 5000.0));
}

TEST_F(RenderStateTest, MinimisedSizeHandsOnAnEmptyViewport) {
    windowProc(windowHandle, WM_SIZE, SIZE_MINIMIZED, MAKELPARAM(0, 0));

    EXPECT_EQ(integers(GL_VIEWPORT, 4), (std::vector<GLint>{0, 0, 0, 1}));
}

TEST_F(RenderStateTest, ResizeLeavesIdentityModelViewAndClampedClearDepth) {
    glTranslatef(1.0f, 2.0f, 3.0f);
    glMatrixMode(GL_PROJECTION);

    resizeViewport(800, 600);

    EXPECT_EQ(integers(GL_MATRIX_MODE, 1)[0], GL_MODELVIEW);
    expectMatrixNear(matrix(GL_MODELVIEW_MATRIX), identity);
    GLdouble clearDepth = 0.0;
    glGetDoublev(GL_DEPTH_CLEAR_VALUE, &clearDepth);
    EXPECT_EQ(clearDepth, 1.0);
    glClear(GL_DEPTH_BUFFER_BIT);
    GLfloat depth = 0.0f;
    glReadPixels(10, 10, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, &depth);
    EXPECT_EQ(depth, 1.0f);
    GLfloat clearColour[4] = {};
    glGetFloatv(GL_COLOR_CLEAR_VALUE, clearColour);
    EXPECT_EQ(clearColour[3], 1.0f);
}

}  // namespace
