// An OpenGL compatibility context with no window system: EGL on Mesa's surfaceless platform
// (llvmpipe when there is no GPU), drawing into a framebuffer object. Shared by the headless
// display, the scripted backend and the tests.
#pragma once

#include <cstdint>
#include <vector>

// Makes the process's offscreen context current on the calling thread, creating it on the first
// call, with a framebuffer object of width x height (colour RGBA8, 24-bit depth) bound. A later
// call with another size resizes the framebuffer. False, after one line on stderr, when no context
// can be made.
bool makeOffscreenContextCurrent(int width, int height);

// The largest framebuffer side the context can draw into: the smaller of its largest renderbuffer
// and its largest viewport. Creates the context if needed and leaves it detached. 0, after one
// line on stderr, when no context can be made.
int offscreenLargestSide();

// Detaches the context from the calling thread; it stays alive for the next call above.
void releaseOffscreenContext();

// The size of the framebuffer object; 0 x 0 before the first successful call.
int offscreenWidth();
int offscreenHeight();

// The address of an OpenGL function of the offscreen context; null when it has none.
void* offscreenProcAddress(const char* name);

// Reads the bound framebuffer back: RGBA, bottom row first. Empty when there is no context.
std::vector<uint8_t> readOffscreenRgba();
// The same into a buffer kept by the caller, so a stream of frames reuses one allocation.
void readOffscreenRgbaInto(std::vector<uint8_t>& pixels);
