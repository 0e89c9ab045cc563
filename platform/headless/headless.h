// The headless display: no window system, an EGL surfaceless context (Mesa llvmpipe) that renders
// into a framebuffer object of the client size. Chosen by main() before WinMain; the Win32
// functions of platform/win32.h then act on it instead of an SDL window.
#pragma once

#include <cstdint>

// Selects the headless display for this run. The show's window gets a client area of
// clientWidth x clientHeight (told to it through WM_SIZE like any window), and every SwapBuffers
// hands the frame to the sink, then moves show time on by one frame (1 / framesPerSecond).
void useHeadlessDisplay(int clientWidth, int clientHeight, int framesPerSecond);

// Whether SwapBuffers moves show time on (it does unless told otherwise). A viewer moves show
// time itself (program/viewer/viewer.h): a paused frame must stay on its tick, and a seek must
// not be followed by one more frame's worth of ticks.
void setSwapMovesShowTime(bool moves);

// Receives each finished frame: RGBA bytes, bottom row first (as glReadPixels gives them).
typedef void (*FrameSink)(const uint8_t* rgba, int width, int height, void* user);
void setFrameSink(FrameSink sink, void* user);

// Frames swapped so far.
uint64_t headlessFramesSwapped();
