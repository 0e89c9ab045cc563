// Implements platform/win32_standin/window_records.h.
#include "platform/win32_standin/window_records.h"

#include <map>

#include "platform/win32_standin/message_queue.h"
#include "platform/win32_standin/window_classes.h"

namespace {

constexpr uintptr_t firstWindow = 0x1001;
constexpr uintptr_t firstDeviceContext = 0x2001;
constexpr uintptr_t firstContext = 0x3001;

std::map<HWND, WindowRecord> windows;
std::map<HGLRC, HWND> contexts;
// Counts every window made, not those still open: removal never lowers it, so a destroyed window's
// handle is not given out again before a reset.
uintptr_t windowsMade = 0;
uintptr_t contextsMade = 0;
int cursorCount = 0;

uintptr_t number(const void* handle) {
    return reinterpret_cast<uintptr_t>(handle);
}

}  // namespace

HWND addWindowRecord() {
    const HWND window = nextWindowHandle();
    // Raised only after the handle is taken, so the handle matches what nextWindowHandle answered
    // beforehand.
    ++windowsMade;
    windows[window] = WindowRecord();
    return window;
}

HWND nextWindowHandle() {
    return reinterpret_cast<HWND>(firstWindow + windowsMade);
}

WindowRecord* findWindowRecord(HWND window) {
    auto found = windows.find(window);
    // The pointer stays good while other windows come and go, until this record is removed.
    return found == windows.end() ? nullptr : &found->second;
}

void removeWindowRecord(HWND window) {
    windows.erase(window);
}

HDC deviceContextOfWindow(HWND window) {
    // Worked out from the number alone, without a lookup: window 0x1003 gives 0x2003, even once
    // destroyed.
    return reinterpret_cast<HDC>(number(window) - firstWindow + firstDeviceContext);
}

HWND windowOfDeviceContext(HDC dc) {
    if (number(dc) < firstDeviceContext) {
        return nullptr;
    }
    const HWND window = reinterpret_cast<HWND>(number(dc) - firstDeviceContext + firstWindow);
    // Turns away a rendering context's handle too: 0x3001 maps to 0x2001, which is normally no
    // window.
    return windows.count(window) != 0 ? window : nullptr;
}

HGLRC addContextRecord(HWND window) {
    const HGLRC context = reinterpret_cast<HGLRC>(firstContext + contextsMade++);
    contexts[context] = window;
    return context;
}

HWND windowOfContext(HGLRC context) {
    auto found = contexts.find(context);
    return found == contexts.end() ? nullptr : found->second;
}

void removeContextRecord(HGLRC context) {
    contexts.erase(context);
}

int cursorShowCount() {
    return cursorCount;
}

int changeCursorShowCount(int step) {
    // Not clamped: two hides from 0 give -2, and two shows are needed to reach 0 again.
    cursorCount += step;
    return cursorCount;
}

void resetWin32Standin() {
    windows.clear();
    contexts.clear();
    // Numbering restarts, so handles kept from before the reset can name new windows.
    windowsMade = 0;
    contextsMade = 0;
    cursorCount = 0;
    forgetWindowClasses();
    resetMessageQueue();
}
