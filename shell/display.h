// The display: window class, optional screen mode, window, pixel format and rendering context.
#pragma once

#include "platform/win32.h"

// Display handles, filled by createDisplay and released by destroyDisplay. The loop swaps the
// buffers of deviceContext.
extern HINSTANCE moduleHandle;
extern HWND windowHandle;
extern HDC deviceContext;
extern HGLRC renderingContext;

// True when the window is shown and its rendering context is current on this thread; false after
// a failure that has already been reported to the user and torn down.
bool createDisplay(const char* title, int width, int height, int colourDepth,
                   bool fullscreenRequested);

// Undoes whatever exists, reporting each step that fails and going on regardless.
void destroyDisplay();

LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
