// The two Linux displays behind platform/win32.h's window, device-context and WGL functions
// (their windows are platform/linux_display/display_window.h records; the device context, the
// pixel format and the cursor count are kept by the dispatcher the same way for both):
// platform/sdl/ (a desktop window) and platform/headless/ (EGL, no window system). Each fills in
// this list; platform/linux_display/display_dispatch.cpp picks one for the whole run.
#pragma once

#include "platform/win32.h"

// True once main() has chosen the headless display (useHeadlessDisplay, platform/headless/
// headless.h), before the show's window exists; kept by the headless display.
bool headlessDisplayInUse();

#define DAVIRIZE_DISPLAY_FUNCTIONS                                                          \
    int messageBox(LPCSTR text, LPCSTR caption, UINT type);                                 \
    LONG changeDisplaySettings(DEVMODEA* mode, DWORD flags);                                \
    HWND createWindow(LPCSTR title, DWORD style, int width, int height, WNDPROC procedure); \
    BOOL destroyWindow(HWND window);                                                        \
    BOOL showWindow(HWND window);                                                           \
    BOOL setForegroundWindow(HWND window);                                                  \
    void setCursorVisible(bool visible);                                                    \
    BOOL swapBuffers(HDC dc);                                                               \
    HGLRC createContext(HDC dc);                                                            \
    BOOL makeCurrent(HDC dc, HGLRC context);                                                \
    BOOL deleteContext(HGLRC context);                                                      \
    PROC getProcAddress(LPCSTR name);                                                       \
    /* The viewer's two needs (platform/backend_viewer.h). */                               \
    bool bindFrameForReading(HDC dc, int* width, int* height);                              \
    void showViewerStatus(HDC dc, int64_t tick, bool paused, const char* text);             \
    /* Turns the display's pending input into window messages; called by PeekMessageA. */   \
    void pollEvents();

namespace sdl_display {
DAVIRIZE_DISPLAY_FUNCTIONS
}

namespace headless_display {
DAVIRIZE_DISPLAY_FUNCTIONS
}

#undef DAVIRIZE_DISPLAY_FUNCTIONS
