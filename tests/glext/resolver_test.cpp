// The lazy binding of the entry-point slots, through the fake lookup. Each test uses entry
// points no other test touches, because a bound slot stays bound for the whole process.
#include <gtest/gtest.h>

#include <vector>

#include "glext/glext.h"
#include "tests/glext/fake_lookup.h"

namespace {

std::vector<GLenum> activeTextureCalls;
// APIENTRY has to match the slot's type: on 32-bit Windows it selects the convention in which the
// called function clears the stack.
void APIENTRY fakeActiveTexture(GLenum texture) {
    activeTextureCalls.push_back(texture);
}

TEST(ResolverTest, FirstCallBindsAndForwardsSecondSkipsTheLookup) {
    fake_lookup::provide("glActiveTextureARB", &fakeActiveTexture);
    glActiveTextureARB(GL_TEXTURE1_ARB);
    // Once bound, the slot holds the function's own address, so the second call goes straight to
    // the fake and the lookup count stays at 1.
    EXPECT_EQ(glActiveTextureARB, &fakeActiveTexture);
    glActiveTextureARB(GL_TEXTURE0_ARB);
    EXPECT_EQ(fake_lookup::lookups["glActiveTextureARB"], 1);
    EXPECT_EQ(activeTextureCalls, (std::vector<GLenum>{GL_TEXTURE1_ARB, GL_TEXTURE0_ARB}));
}

TEST(ResolverTest, FailedLookupReturnsZeroAndLeavesTheSlot) {
    // Copies of the slots' values before any call; comparing them afterwards shows that a failed
    // lookup wrote nothing.
    const auto unboundFence = glIsFenceNV;
    const auto unboundMarkers = glGenAsyncMarkersSGIX;
    const auto unboundPbuffer = wglCreatePbufferARB;
    const auto unboundExtensions = wglGetExtensionsStringARB;
    const auto unboundFinish = glFinishTextureSUNX;

    // No answer is provided for these names, so each lookup gives null. Together they cover a
    // boolean, an integer, a handle, a string pointer and no result at all.
    EXPECT_EQ(glIsFenceNV(7), GL_FALSE);
    EXPECT_EQ(glGenAsyncMarkersSGIX(3), 0u);
    EXPECT_EQ(wglCreatePbufferARB(nullptr, 1, 2, 3, nullptr), nullptr);
    EXPECT_EQ(wglGetExtensionsStringARB(nullptr), nullptr);
    glFinishTextureSUNX();
    glFinishTextureSUNX();

    EXPECT_EQ(glIsFenceNV, unboundFence);
    EXPECT_EQ(glGenAsyncMarkersSGIX, unboundMarkers);
    EXPECT_EQ(wglCreatePbufferARB, unboundPbuffer);
    EXPECT_EQ(wglGetExtensionsStringARB, unboundExtensions);
    EXPECT_EQ(glFinishTextureSUNX, unboundFinish);
    // Still unbound, so every call asks again.
    EXPECT_EQ(fake_lookup::lookups["glFinishTextureSUNX"], 2);
}

GLboolean APIENTRY fakeIsAsyncMarker(GLuint marker) {
    // Answers true for 5 alone, so a false for 5 can only come from a failed lookup, and a false
    // for 4 after binding shows the argument got through.
    return marker == 5 ? GL_TRUE : GL_FALSE;
}

TEST(ResolverTest, LaterSuccessfulLookupBinds) {
    // Has to come before provide: this call must miss so that the next one proves a miss is not
    // remembered.
    EXPECT_EQ(glIsAsyncMarkerSGIX(5), GL_FALSE);
    fake_lookup::provide("glIsAsyncMarkerSGIX", &fakeIsAsyncMarker);
    EXPECT_EQ(glIsAsyncMarkerSGIX(5), GL_TRUE);
    EXPECT_EQ(glIsAsyncMarkerSGIX, &fakeIsAsyncMarker);
    EXPECT_EQ(glIsAsyncMarkerSGIX(4), GL_FALSE);
    // One lookup for the miss and one for the call that bound; the call with 4 went directly to
    // the fake.
    EXPECT_EQ(fake_lookup::lookups["glIsAsyncMarkerSGIX"], 2);
}

int unlockCalls = 0;
void APIENTRY fakeUnlockArrays() {
    ++unlockCalls;
}
const char* APIENTRY fakeExtensionsString() {
    return "WGL_EXT_swap_control";
}
// Returns a nonzero value so that it can't be mistaken for the zero a failed lookup gives.
int APIENTRY fakeGetSwapInterval() {
    return 2;
}

TEST(ResolverTest, FunctionsWithoutParametersAreForwarded) {
    fake_lookup::provide("glUnlockArraysEXT", &fakeUnlockArrays);
    fake_lookup::provide("wglGetExtensionsStringEXT", &fakeExtensionsString);
    fake_lookup::provide("wglGetSwapIntervalEXT", &fakeGetSwapInterval);
    glUnlockArraysEXT();
    glUnlockArraysEXT();
    // Both calls must arrive, including the first, which has to bind the slot and then still
    // forward.
    EXPECT_EQ(unlockCalls, 2);
    EXPECT_STREQ(wglGetExtensionsStringEXT(), "WGL_EXT_swap_control");
    EXPECT_EQ(wglGetSwapIntervalEXT(), 2);
    EXPECT_EQ(wglGetSwapIntervalEXT(), 2);
    EXPECT_EQ(fake_lookup::lookups["glUnlockArraysEXT"], 1);
    EXPECT_EQ(fake_lookup::lookups["wglGetSwapIntervalEXT"], 1);
}

struct TexSubImage4DCall {
    GLenum target;
    GLint level, xoffset, yoffset, zoffset, woffset;
    GLsizei width, height, depth, size4d;
    GLenum format, type;
    const void* pixels;
};
// Holds the arguments of the latest call, for the test to read after the slot returns.
TexSubImage4DCall texSubImage4D;
void APIENTRY fakeTexSubImage4D(GLenum target, GLint level, GLint xoffset, GLint yoffset,
                                GLint zoffset, GLint woffset, GLsizei width, GLsizei height,
                                GLsizei depth, GLsizei size4d, GLenum format, GLenum type,
                                const void* pixels) {
    texSubImage4D = {target, level, xoffset, yoffset, zoffset, woffset, width,
                     height, depth, size4d,  format,  type,    pixels};
}

TEST(ResolverTest, ThirteenArgumentsArriveIntact) {
    fake_lookup::provide("glTexSubImage4DSGIS", &fakeTexSubImage4D);
    const int pixels = 0;
    // Neighbouring arguments differ, some in sign as well, so a swapped, dropped or shifted one
    // shows up in the field checks below.
    glTexSubImage4DSGIS(0x8134, -1, 2, -3, 4, -5, 6, 7, 8, 9, GL_RGBA, GL_UNSIGNED_BYTE, &pixels);
    EXPECT_EQ(texSubImage4D.target, 0x8134u);
    EXPECT_EQ(texSubImage4D.level, -1);
    EXPECT_EQ(texSubImage4D.xoffset, 2);
    EXPECT_EQ(texSubImage4D.yoffset, -3);
    EXPECT_EQ(texSubImage4D.zoffset, 4);
    EXPECT_EQ(texSubImage4D.woffset, -5);
    EXPECT_EQ(texSubImage4D.width, 6);
    EXPECT_EQ(texSubImage4D.height, 7);
    EXPECT_EQ(texSubImage4D.depth, 8);
    EXPECT_EQ(texSubImage4D.size4d, 9);
    EXPECT_EQ(texSubImage4D.format, static_cast<GLenum>(GL_RGBA));
    EXPECT_EQ(texSubImage4D.type, static_cast<GLenum>(GL_UNSIGNED_BYTE));
    // Compares the address only; the pointer has to pass through unchanged, and the fake never
    // reads what it points to.
    EXPECT_EQ(texSubImage4D.pixels, &pixels);
}

std::vector<double> deformationDoubles;
std::vector<GLint> deformationInts;
const GLdouble* deformationPoints = nullptr;
void APIENTRY fakeDeformationMap3d(GLenum target, GLdouble u1, GLdouble u2, GLint ustride,
                                   GLint uorder, GLdouble v1, GLdouble v2, GLint vstride,
                                   GLint vorder, GLdouble w1, GLdouble w2, GLint wstride,
                                   GLint worder, const GLdouble* points) {
    // The parameters alternate between pairs of doubles and pairs of integers. Sorting them into
    // two lists in parameter order lets each kind be compared in one step.
    deformationDoubles = {u1, u2, v1, v2, w1, w2};
    // The target is unsigned and list initialisation rejects a narrowing conversion, hence the
    // cast.
    deformationInts = {
        static_cast<GLint>(target), ustride, uorder, vstride, vorder, wstride, worder};
    deformationPoints = points;
}

TEST(ResolverTest, DoubleArgumentsArriveIntact) {
    fake_lookup::provide("glDeformationMap3dSGIX", &fakeDeformationMap3d);
    const GLdouble points[1] = {0.0};
    // Values a float would round, and a denormal, so a narrowing on the way shows.
    glDeformationMap3dSGIX(0x8195, 0.1, -1e300, 1, 2, 3.000000000000001, 4e-310, 3, 4, -0.0,
                           1.0 / 3.0, 5, 6, points);
    EXPECT_EQ(deformationDoubles,
              (std::vector<double>{0.1, -1e300, 3.000000000000001, 4e-310, -0.0, 1.0 / 3.0}));
    // The target comes first, then stride and order for u, v and w: 1 and 2, 3 and 4, 5 and 6. A
    // double passed at the wrong width would typically upset the integers after it too.
    EXPECT_EQ(deformationInts, (std::vector<GLint>{0x8195, 1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(deformationPoints, points);
}

}  // namespace
