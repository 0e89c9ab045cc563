// What the Linux displays (platform/sdl/, platform/headless/) share: the window classes and the
// thread's message queue, both kept by platform/linux/, and the pixel format they both offer.
#pragma once

#include "platform/win32.h"

// The window procedure of a registered class; null when no such class is registered.
WNDPROC classWindowProcedure(LPCSTR className);

// Ties a new window to its procedure, so DispatchMessageA can run it.
void attachWindow(HWND window, WNDPROC procedure);
// Forgets the window and drops the messages still queued for it.
void detachWindow(HWND window);
// Queues a message, as the system does for input and size changes; PeekMessageA takes it.
void postWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Asks every window to close, as its close box does: the next PeekMessageA queues WM_CLOSE for
// it. Safe to call from a signal handler.
void requestCloseFromSignal();
// Runs the window's procedure now.
LRESULT sendWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// The one pixel format both displays offer (number 1: RGBA, 8 bits a channel, 24-bit depth,
// double-buffered); 0 when the descriptor asks for something else.
int chooseOfferedPixelFormat(const PIXELFORMATDESCRIPTOR* descriptor);

// The largest size of aspect 4:3 inside width x height.
void largestFourByThree(int width, int height, int* fitWidth, int* fitHeight);

// The answer MessageBoxA gives to a box with this exact text instead of showing it.
void answerMessageBoxInAdvance(const char* text, int answer);
