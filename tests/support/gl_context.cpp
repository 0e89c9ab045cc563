/*
 * Passes both requests on to the offscreen context and reports a failure to make it current
 * through GoogleTest.
 */
#include "tests/support/gl_context.h"

#include <gtest/gtest.h>

#include "platform/headless/offscreen_context.h"

void ensureHeadlessGlContext(int width, int height) {
    // ASSERT_TRUE returns from this function only; the caller itself runs on after a failure.
    ASSERT_TRUE(makeOffscreenContextCurrent(width, height))
        << "no offscreen OpenGL context (" << width << " x " << height << ")";
}

std::vector<uint8_t> readFramebufferRgba() {
    return readOffscreenRgba();
}
