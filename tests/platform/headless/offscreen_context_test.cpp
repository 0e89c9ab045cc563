/*
 * Checks the off-screen OpenGL context by drawing into it and reading the pixels back. Each test
 * first asks for the size it needs, then clears or queries the framebuffer. Between them they
 * cover row order, resizing and depth bits.
 */
#include <gtest/gtest.h>

#include <GL/gl.h>

#include "tests/support/gl_context.h"

namespace {

TEST(OffscreenContextTest, ClearColourReadsBackBottomRowFirst) {
    ensureHeadlessGlContext(8, 6);
    // glClear honours the scissor box, so one left enabled could keep the blue from part of the
    // framebuffer.
    glDisable(GL_SCISSOR_TEST);
    glClearColor(0.0f, 0.0f, 1.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    // Paint only the bottom row red: it must come back first.
    glEnable(GL_SCISSOR_TEST);
    glScissor(0, 0, 8, 1);
    glClearColor(1.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);

    std::vector<uint8_t> pixels = readFramebufferRgba();
    ASSERT_EQ(pixels.size(), 8u * 6u * 4u);
    EXPECT_EQ(pixels[0], 255);
    EXPECT_EQ(pixels[2], 0);
    // Row 5 is the top of six rows, so its first pixel starts at byte 160.
    const size_t topLeft = (5u * 8u) * 4u;
    EXPECT_EQ(pixels[topLeft], 0);
    EXPECT_EQ(pixels[topLeft + 2], 255);
    EXPECT_EQ(pixels[topLeft + 3], 255);
}

TEST(OffscreenContextTest, LaterCallResizesTheFramebuffer) {
    ensureHeadlessGlContext(640, 480);
    GLint viewport[4] = {};
    EXPECT_EQ(readFramebufferRgba().size(), 640u * 480u * 4u);
    ensureHeadlessGlContext(32, 24);
    EXPECT_EQ(readFramebufferRgba().size(), 32u * 24u * 4u);
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST(OffscreenContextTest, FramebufferHasDepth) {
    ensureHeadlessGlContext(16, 16);
    GLint depthBits = 0;
    glGetIntegerv(GL_DEPTH_BITS, &depthBits);
    EXPECT_GE(depthBits, 16);
}

}  // namespace
