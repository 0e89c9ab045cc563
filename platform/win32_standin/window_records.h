// The windows and rendering contexts the core keeps, by the handles it gives out. A handle is a
// number, never a pointer: a handle of no window (destroyed, or never made) finds nothing and the
// call fails, where a pointer would be followed. Each kind is numbered from its own thousand
// (windows 0x1001, 0x1002..., their device contexts 0x2001..., rendering contexts 0x3001...), so
// that a record of calls shows which is which.
#pragma once

#include "platform/win32.h"

struct WindowRecord {
    bool shown = false;
    bool deviceContextTaken = false;  // GetDC until ReleaseDC
    bool pixelFormatSet = false;      // once per window, as on the desktop
};

// A new record and its handle.
HWND addWindowRecord();
// The handle the next window made will have: a test may queue messages for it beforehand.
HWND nextWindowHandle();
// Null for a handle of no window.
WindowRecord* findWindowRecord(HWND window);
void removeWindowRecord(HWND window);

// A window has one device context.
HDC deviceContextOfWindow(HWND window);
// The window whose device context this is; null for any other handle.
HWND windowOfDeviceContext(HDC dc);

// A new rendering context made for the window, and its handle.
HGLRC addContextRecord(HWND window);
// The window a context was made for; null for a handle of no context.
HWND windowOfContext(HGLRC context);
void removeContextRecord(HGLRC context);

// ShowCursor's count, as the system keeps it: the cursor shows while it is 0 or more.
int cursorShowCount();
int changeCursorShowCount(int step);

// For a test backend: forgets every window, rendering context, class and queued message, and
// takes the cursor count and the numbering back to their start.
void resetWin32Standin();
