// Implements the window-creation part of platform/win32.h that every backend built on the
// stand-in core shares: AdjustWindowRectEx, CreateWindowExA (the backend makes the window:
// createBackendWindow, backend_hooks.h), SetFocus.
#include "platform/win32.h"
#include "platform/win32_standin/backend_hooks.h"
#include "platform/win32_standin/window_classes.h"

// No backend draws a frame inside the client area (a window manager draws it outside, a page
// draws none), so the rectangle stays as it is: a window made from it has exactly the client
// size asked for.
BOOL WINAPI AdjustWindowRectEx(RECT* rect, DWORD style, BOOL menu, DWORD exStyle) {
    return rect != nullptr ? TRUE : FALSE;
}

HWND WINAPI CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR title, DWORD style, int x,
                            int y, int width, int height, HWND parent, HMENU menu,
                            HINSTANCE instance, LPVOID param) {
    const WNDPROC procedure = classWindowProcedure(className);
    if (procedure == nullptr || width <= 0 || height <= 0) {
        return nullptr;
    }
    return createBackendWindow(title == nullptr ? "" : title, style, width, height, procedure);
}

// Focus follows the foreground window on every backend.
HWND WINAPI SetFocus(HWND window) {
    return nullptr;
}
