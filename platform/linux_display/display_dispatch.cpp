// Implements the window, device-context, pixel-format and WGL part of platform/win32.h, and the
// stand-in core's backend hooks (platform/win32_standin/backend_hooks.h), on Linux: each call goes
// to the display of this run (platform/linux_display/display_backends.h), headless once main() has
// called useHeadlessDisplay, the desktop otherwise. The pieces that are the same for both are
// kept here: the device context, ChoosePixelFormat, the cursor count.
#include "platform/backend_viewer.h"
#include "platform/linux_display/display_backends.h"
#include "platform/linux_display/display_window.h"
#include "platform/win32_standin/backend_hooks.h"

namespace {

// The show's count of ShowCursor calls, as the system keeps it: the cursor shows while it is 0 or
// more.
int cursorCount = 0;

}  // namespace

#define DAVIRIZE_ON_DISPLAY(call) \
    (headlessDisplayInUse() ? headless_display::call : sdl_display::call)

int showUnansweredMessageBox(LPCSTR text, LPCSTR caption, UINT type) {
    return DAVIRIZE_ON_DISPLAY(messageBox(text, caption, type));
}

void takeBackendEvents() {
    DAVIRIZE_ON_DISPLAY(pollEvents());
}

LONG WINAPI ChangeDisplaySettingsA(DEVMODEA* mode, DWORD flags) {
    return DAVIRIZE_ON_DISPLAY(changeDisplaySettings(mode, flags));
}

HWND createBackendWindow(LPCSTR title, DWORD style, int width, int height, WNDPROC procedure) {
    return DAVIRIZE_ON_DISPLAY(createWindow(title, style, width, height, procedure));
}

BOOL WINAPI DestroyWindow(HWND window) {
    if (window == nullptr) {
        return FALSE;
    }
    return DAVIRIZE_ON_DISPLAY(destroyWindow(window));
}

BOOL WINAPI ShowWindow(HWND window, int showCommand) {
    return window != nullptr && DAVIRIZE_ON_DISPLAY(showWindow(window));
}

BOOL WINAPI SetForegroundWindow(HWND window) {
    return window != nullptr && DAVIRIZE_ON_DISPLAY(setForegroundWindow(window));
}

int WINAPI ShowCursor(BOOL show) {
    cursorCount += show ? 1 : -1;
    DAVIRIZE_ON_DISPLAY(setCursorVisible(cursorCount >= 0));
    return cursorCount;
}

// A window has one device context, and it is the window itself.
HDC WINAPI GetDC(HWND window) {
    if (window == nullptr) {
        return nullptr;
    }
    windowOfHandle(window)->deviceContextTaken = true;
    return reinterpret_cast<HDC>(window);
}

int WINAPI ReleaseDC(HWND window, HDC dc) {
    if (dc == nullptr || reinterpret_cast<HWND>(dc) != window ||
        !windowOfDeviceContext(dc)->deviceContextTaken) {
        return 0;
    }
    windowOfDeviceContext(dc)->deviceContextTaken = false;
    return 1;
}

int WINAPI ChoosePixelFormat(HDC dc, const PIXELFORMATDESCRIPTOR* descriptor) {
    return dc == nullptr ? 0 : chooseOfferedPixelFormat(descriptor);
}

BOOL WINAPI SetPixelFormat(HDC dc, int format, const PIXELFORMATDESCRIPTOR* descriptor) {
    if (dc == nullptr || format != 1 || chooseOfferedPixelFormat(descriptor) != 1 ||
        windowOfDeviceContext(dc)->pixelFormatSet) {
        return FALSE;
    }
    windowOfDeviceContext(dc)->pixelFormatSet = true;
    return TRUE;
}

BOOL WINAPI SwapBuffers(HDC dc) {
    return dc != nullptr && DAVIRIZE_ON_DISPLAY(swapBuffers(dc));
}

// The viewer's needs (platform/backend_viewer.h), of the display of this run too.
bool bindFrameForReading(HDC dc, int* width, int* height) {
    return dc != nullptr && DAVIRIZE_ON_DISPLAY(bindFrameForReading(dc, width, height));
}

void showViewerStatus(HDC dc, int64_t tick, bool paused, const char* text) {
    if (dc != nullptr) {
        DAVIRIZE_ON_DISPLAY(showViewerStatus(dc, tick, paused, text));
    }
}

HGLRC WINAPI wglCreateContext(HDC dc) {
    return dc == nullptr ? nullptr : DAVIRIZE_ON_DISPLAY(createContext(dc));
}

BOOL WINAPI wglMakeCurrent(HDC dc, HGLRC context) {
    return DAVIRIZE_ON_DISPLAY(makeCurrent(dc, context));
}

BOOL WINAPI wglDeleteContext(HGLRC context) {
    return context != nullptr && DAVIRIZE_ON_DISPLAY(deleteContext(context));
}

PROC WINAPI wglGetProcAddress(LPCSTR name) {
    return name == nullptr ? nullptr : DAVIRIZE_ON_DISPLAY(getProcAddress(name));
}
