// What every backend gives the front (program/viewer/front.cpp) for the viewer, beside its own
// SwapBuffers, PeekMessageA, DispatchMessageA and timeSetEvent: the frame just drawn, for a
// screenshot, and a place for the viewer's status. platform/sdl/ and platform/headless/ (through
// platform/linux_display/), platform/web/, platform/win32/ and platform/scripted/ implement them;
// the front calls them on the thread that runs the show's loop, with the show's device context.
//
// The four calls platform/win32.h routes through the front have their own Win32 names again
// below this header: it is included by the front and by the backends that define them.
#pragma once

#include <cstdint>

#include "platform/win32.h"

#undef timeSetEvent
#undef PeekMessageA
#undef DispatchMessageA
#undef SwapBuffers

// Before SwapBuffers: binds the buffer that holds the frame just drawn for reading and gives its
// size, so that glReadPixels(0, 0, width, height, ...) reads the whole picture the show drew,
// bottom row first. False when no frame can be read.
bool bindFrameForReading(HDC dc, int* width, int* height);

// Shows the viewer's status, `text` ("12.34 s, paused") of `tick`, where the backend keeps it;
// false where nobody sees it there (in fullscreen, or without a window system), and the front
// puts it on the picture instead.
bool showViewerStatus(HDC dc, int64_t tick, bool paused, const char* text);

// Takes the window to fullscreen, or back to the window it was: the picture stays 4:3, between
// black bars, and the show learns its new client size from WM_SIZE. False where it cannot.
bool toggleFullscreen(HDC dc);
