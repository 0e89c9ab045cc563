// Implements the window and display-mode part of platform/win32.h for every backend built on the
// stand-in core: ChangeDisplaySettingsA, AdjustWindowRectEx, CreateWindowExA, DestroyWindow,
// ShowWindow, SetForegroundWindow, SetFocus, ShowCursor. The windows are the core's records
// (window_records.h); the backend makes, shows and closes what stands behind them
// (platform/backend.h).
#include "platform/backend.h"
#include "platform/win32.h"
#include "platform/win32_standin/message_queue.h"
#include "platform/win32_standin/window_classes.h"
#include "platform/win32_standin/window_records.h"

// Only a mode for the run that names its size is passed on: the show never asks for another.
LONG WINAPI ChangeDisplaySettingsA(DEVMODEA* mode, DWORD flags) {
    if (!backend::admitCall("ChangeDisplaySettingsA",
                            {structureArgument(mode), flagsArgument(flags)})) {
        return DISP_CHANGE_FAILED;
    }
    const DWORD sizeFields = DM_PELSWIDTH | DM_PELSHEIGHT;
    if (mode != nullptr &&
        (flags != CDS_FULLSCREEN || (mode->dmFields & sizeFields) != sizeFields)) {
        return DISP_CHANGE_FAILED;
    }
    return backend::changeDisplayMode(mode) ? DISP_CHANGE_SUCCESSFUL : DISP_CHANGE_FAILED;
}

BOOL WINAPI AdjustWindowRectEx(RECT* rect, DWORD style, BOOL menu, DWORD exStyle) {
    const RECT none = {};
    const RECT& asked = rect != nullptr ? *rect : none;
    if (!backend::admitCall("AdjustWindowRectEx",
                            {numberArgument(asked.left), numberArgument(asked.top),
                             numberArgument(asked.right), numberArgument(asked.bottom),
                             flagsArgument(style), numberArgument(menu), flagsArgument(exStyle)}) ||
        rect == nullptr) {
        return FALSE;
    }
    const RECT frame = backend::frameAround(style);
    rect->left -= frame.left;
    rect->top -= frame.top;
    rect->right += frame.right;
    rect->bottom += frame.bottom;
    return TRUE;
}

// The size given is the window's with its frame, as AdjustWindowRectEx made it; the backend is
// asked for the client area inside.
HWND WINAPI CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR title, DWORD style, int x,
                            int y, int width, int height, HWND parent, HMENU menu,
                            HINSTANCE instance, LPVOID param) {
    if (!backend::admitCall(
            "CreateWindowExA",
            {flagsArgument(exStyle), textArgument(className), textArgument(title),
             flagsArgument(style), numberArgument(x), numberArgument(y), numberArgument(width),
             numberArgument(height), handleArgument(parent), handleArgument(menu),
             handleArgument(instance), handleArgument(param)})) {
        return nullptr;
    }
    const WNDPROC procedure = classWindowProcedure(className);
    const RECT frame = backend::frameAround(style);
    const int clientWidth = width - frame.left - frame.right;
    const int clientHeight = height - frame.top - frame.bottom;
    if (procedure == nullptr || clientWidth <= 0 || clientHeight <= 0) {
        return nullptr;
    }
    const HWND window = addWindowRecord();
    attachWindow(window, procedure);
    if (!backend::createWindow(window, title == nullptr ? "" : title, style, clientWidth,
                               clientHeight)) {
        detachWindow(window);
        removeWindowRecord(window);
        return nullptr;
    }
    return window;
}

BOOL WINAPI DestroyWindow(HWND window) {
    if (!backend::admitCall("DestroyWindow", {handleArgument(window)}) ||
        findWindowRecord(window) == nullptr) {
        return FALSE;
    }
    detachWindow(window);
    backend::destroyWindow(window);
    removeWindowRecord(window);
    return TRUE;
}

// Whether the window was shown before, as the system answers: every window starts hidden.
BOOL WINAPI ShowWindow(HWND window, int showCommand) {
    if (!backend::admitCall("ShowWindow", {handleArgument(window), numberArgument(showCommand)})) {
        return FALSE;
    }
    WindowRecord* record = findWindowRecord(window);
    if (record == nullptr) {
        return FALSE;
    }
    const bool shownBefore = record->shown;
    record->shown = true;
    backend::showWindow(window);
    return shownBefore ? TRUE : FALSE;
}

BOOL WINAPI SetForegroundWindow(HWND window) {
    if (!backend::admitCall("SetForegroundWindow", {handleArgument(window)}) ||
        findWindowRecord(window) == nullptr) {
        return FALSE;
    }
    backend::raiseWindow(window);
    return TRUE;
}

// Focus follows the foreground window on every backend.
HWND WINAPI SetFocus(HWND window) {
    backend::admitCall("SetFocus", {handleArgument(window)});
    return nullptr;
}

// A refused call leaves the count as it was.
int WINAPI ShowCursor(BOOL show) {
    if (!backend::admitCall("ShowCursor", {numberArgument(show)})) {
        return cursorShowCount();
    }
    const int count = changeCursorShowCount(show ? 1 : -1);
    backend::showCursor(count >= 0);
    return count;
}
