// What a backend built on the stand-in core provides, where backends differ. Each program links
// exactly one backend that defines these (CMake chooses it): platform/linux_display/ on Linux,
// platform/web/ in the browser.
#pragma once

#include "platform/win32.h"

// Turns the backend's pending input into window messages (postWindowMessage); PeekMessageA calls
// it before it looks at the queue.
void takeBackendEvents();

// Makes a window of a registered class, its client width x height (both positive), and attaches
// it (attachWindow); null when it cannot.
HWND createBackendWindow(LPCSTR title, DWORD style, int width, int height, WNDPROC procedure);

// Shows a message box that nobody answered in advance, and returns the button pressed.
int showUnansweredMessageBox(LPCSTR text, LPCSTR caption, UINT type);
