// The OpenGL 1.1 subset the show draws with, over WebGL: matrix stacks, immediate mode
// (triangles, quads, strips, fans), colour, texture coordinates, sphere-map texture generation
// and modulated 2-D texturing under the program's own texture numbers. WebGL has none of these
// itself; platform/web/fixed_function.cpp defines the OpenGL functions of <GL/gl.h> that the
// show calls, so the show's code stays as it is on every target.
#pragma once

#include <cstdint>

#include "platform/win32.h"

// Compiles the program and sets the state OpenGL 1.1 starts with; call once the WebGL context
// is current. False when the shaders do not build.
bool startFixedFunction();

// While on, frames are composed but nothing reaches WebGL but texture uploads: the frames that
// show time runs through on its way to a held moment are never shown, and rasterising them on
// a CPU renderer would cost most of the wait.
void discardDrawing(bool discard);

// The browser has taken the context away: until it is restored nothing reaches WebGL, and what the
// show asks meanwhile is kept for the restored one.
void loseFixedFunctionContext();
// The context is back (current): the layer's program, buffer and textures are made again, every
// texture from the last image and parameters the show gave it. False when that fails.
bool restoreFixedFunctionContext();

// Makes the frame just drawn, on a drawing buffer of bufferWidth x bufferHeight, readable at
// width x height by glReadPixels: the buffer itself when the sizes agree, else its copy scaled
// down by the GPU (WebGL 2). False when there is no such frame to read (a lost context, or a
// larger buffer without WebGL 2). endFrameReading reads from the canvas again.
bool bindFrameForReadingAt(int width, int height, int bufferWidth, int bufferHeight);
void endFrameReading();

// The multitexture entry points wglGetProcAddress hands out (glActiveTextureARB,
// glMultiTexCoord*ARB); null for every other name.
PROC fixedFunctionEntryPoint(const char* name);

// What the layer has asked of WebGL since it started, for profiling a frame from the page's test
// twin (tests/web/page_probe.cpp): the difference between two readings. Plain counts that wrap;
// state changes are every call that sets a switch, a function, a binding, a uniform or the
// viewport.
struct WebGLWork {
    uint32_t drawCalls;
    uint32_t bufferUploads;
    uint32_t bytesUploaded;
    uint32_t stateChanges;
};
const WebGLWork& webglWork();
