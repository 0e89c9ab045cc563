// Implements the window, device-context, pixel-format and WGL part of platform/win32.h by handing
// each call to the display of this run (platform/linux/display_backends.h), plus the pieces that
// are the same for both: AdjustWindowRectEx, ChoosePixelFormat, the answers given in advance.
#include <map>
#include <string>

#include "platform/linux/windowing.h"
#include "platform/linux/display_backends.h"
#include "platform/linux/display_window.h"

namespace {

std::map<std::string, int> answersInAdvance;
bool headlessChosen = false;
// The show's count of ShowCursor calls, as the system keeps it: the cursor shows while it is 0 or
// more.
int cursorCount = 0;

}  // namespace

void chooseHeadlessDisplay() {
    headlessChosen = true;
}

bool headlessDisplayInUse() {
    return headlessChosen;
}

#define DAVIRIZE_ON_DISPLAY(call) \
    (headlessDisplayInUse() ? headless_display::call : sdl_display::call)

void answerMessageBoxInAdvance(const char* text, int answer) {
    answersInAdvance[text] = answer;
}

void largestFourByThree(int width, int height, int* fitWidth, int* fitHeight) {
    if (static_cast<long long>(width) * 3 >= static_cast<long long>(height) * 4) {
        *fitWidth = static_cast<int>(static_cast<long long>(height) * 4 / 3);
        *fitHeight = height;
    } else {
        *fitWidth = width;
        *fitHeight = static_cast<int>(static_cast<long long>(width) * 3 / 4);
    }
}

int chooseOfferedPixelFormat(const PIXELFORMATDESCRIPTOR* descriptor) {
    if (descriptor == nullptr || descriptor->nSize != sizeof(PIXELFORMATDESCRIPTOR) ||
        descriptor->iPixelType != PFD_TYPE_RGBA) {
        return 0;
    }
    const DWORD needed = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL;
    return (descriptor->dwFlags & needed) == needed ? 1 : 0;
}

int WINAPI MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
    auto answer = answersInAdvance.find(text == nullptr ? "" : text);
    if (answer != answersInAdvance.end()) {
        return answer->second;
    }
    return DAVIRIZE_ON_DISPLAY(messageBox(text, caption, type));
}

LONG WINAPI ChangeDisplaySettingsA(DEVMODEA* mode, DWORD flags) {
    return DAVIRIZE_ON_DISPLAY(changeDisplaySettings(mode, flags));
}

// The window manager draws the frame outside the client area, so the rectangle stays as it is:
// a window made from it has exactly the client size asked for.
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
    return DAVIRIZE_ON_DISPLAY(
        createWindow(title == nullptr ? "" : title, style, width, height, procedure));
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

// Focus follows the foreground window on both displays.
HWND WINAPI SetFocus(HWND window) {
    return nullptr;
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
