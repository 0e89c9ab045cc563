// Implements the device-context, pixel-format and presentation part of platform/win32.h for every
// backend built on the stand-in core: GetDC, ReleaseDC, ChoosePixelFormat, SetPixelFormat,
// SwapBuffers. A window has one device context (window_records.h), and one pixel format is on
// offer: number 1, RGBA with depth and a double buffer, drawn to a window with OpenGL. Each
// backend makes its contexts in that format (platform/backend.h, createContext).
#include "platform/backend.h"
#include "platform/backend_viewer.h"
#include "platform/win32_standin/window_records.h"

namespace {

constexpr int offeredPixelFormat = 1;

// The offered format when the descriptor asks for no more than it gives; 0 otherwise.
int chooseOfferedPixelFormat(const PIXELFORMATDESCRIPTOR* descriptor) {
    if (descriptor == nullptr || descriptor->nSize != sizeof(PIXELFORMATDESCRIPTOR) ||
        descriptor->iPixelType != PFD_TYPE_RGBA) {
        return 0;
    }
    const DWORD needed = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL;
    return (descriptor->dwFlags & needed) == needed ? offeredPixelFormat : 0;
}

}  // namespace

HDC WINAPI GetDC(HWND window) {
    if (!backend::admitCall("GetDC", {handleArgument(window)})) {
        return nullptr;
    }
    WindowRecord* record = findWindowRecord(window);
    if (record == nullptr) {
        return nullptr;
    }
    record->deviceContextTaken = true;
    return deviceContextOfWindow(window);
}

int WINAPI ReleaseDC(HWND window, HDC dc) {
    if (!backend::admitCall("ReleaseDC", {handleArgument(window), handleArgument(dc)}) ||
        window == nullptr || windowOfDeviceContext(dc) != window) {
        return 0;
    }
    WindowRecord* record = findWindowRecord(window);
    if (!record->deviceContextTaken) {
        return 0;
    }
    record->deviceContextTaken = false;
    return 1;
}

int WINAPI ChoosePixelFormat(HDC dc, const PIXELFORMATDESCRIPTOR* descriptor) {
    if (!backend::admitCall("ChoosePixelFormat",
                            {handleArgument(dc), structureArgument(descriptor)}) ||
        windowOfDeviceContext(dc) == nullptr) {
        return 0;
    }
    return chooseOfferedPixelFormat(descriptor);
}

BOOL WINAPI SetPixelFormat(HDC dc, int format, const PIXELFORMATDESCRIPTOR* descriptor) {
    if (!backend::admitCall("SetPixelFormat", {handleArgument(dc), numberArgument(format)})) {
        return FALSE;
    }
    WindowRecord* record = findWindowRecord(windowOfDeviceContext(dc));
    if (record == nullptr || format != offeredPixelFormat ||
        chooseOfferedPixelFormat(descriptor) != offeredPixelFormat || record->pixelFormatSet) {
        return FALSE;
    }
    record->pixelFormatSet = true;
    return TRUE;
}

BOOL WINAPI SwapBuffers(HDC dc) {
    if (!backend::admitCall("SwapBuffers", {handleArgument(dc)})) {
        return FALSE;
    }
    const HWND window = windowOfDeviceContext(dc);
    return window != nullptr && backend::present(window) ? TRUE : FALSE;
}

// The viewer's three needs of a window (platform/backend_viewer.h), by its device context. They are
// the front's, not the show's, so no call is told to the backend's admitCall.
bool bindFrameForReading(HDC dc, int* width, int* height) {
    const HWND window = windowOfDeviceContext(dc);
    return window != nullptr && backend::frameForReading(window, width, height);
}

bool showViewerStatus(HDC dc, int64_t tick, bool paused, const char* text) {
    const HWND window = windowOfDeviceContext(dc);
    return window != nullptr && backend::showStatus(window, tick, paused, text);
}

bool toggleFullscreen(HDC dc) {
    const HWND window = windowOfDeviceContext(dc);
    return window != nullptr && backend::toggleFullscreen(window);
}
