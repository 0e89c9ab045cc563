// A real OpenGL context for tests that draw: offscreen, no display needed.
#pragma once

#include <cstdint>
#include <vector>

// Makes an offscreen OpenGL compatibility context current on the calling thread with a
// framebuffer object of width x height bound. Created once per process; later calls reuse it and
// resize the framebuffer. Fails the calling test (GoogleTest fatal failure) when no context exists.
void ensureHeadlessGlContext(int width = 640, int height = 480);

// The bound framebuffer read back: RGBA, bottom row first.
std::vector<uint8_t> readFramebufferRgba();
