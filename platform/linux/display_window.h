// The record every window of both Linux displays starts from: what platform/linux/ keeps the same
// way for each (its device context, its pixel format). A display's own window record derives from
// it; the window handle and the device-context handle both point at it.
#pragma once

#include "platform/win32.h"

struct DisplayWindow {
    bool deviceContextTaken = false;
    bool pixelFormatSet = false;  // set once, as on the desktop
};

inline HWND handleOfWindow(DisplayWindow* window) {
    return reinterpret_cast<HWND>(window);
}
inline DisplayWindow* windowOfHandle(HWND window) {
    return reinterpret_cast<DisplayWindow*>(window);
}
inline DisplayWindow* windowOfDeviceContext(HDC dc) {
    return reinterpret_cast<DisplayWindow*>(dc);
}
