// What both Linux displays share about a window: the record every window starts from (what the
// dispatcher, display_dispatch.cpp, keeps the same way for each: its device context, its pixel
// format), the one pixel format both offer, and the 4:3 fit of a fullscreen picture. A display's
// own window record derives from DisplayWindow; the window handle and the device-context handle
// both point at it.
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

// The one pixel format both displays offer (number 1: RGBA, 8 bits a channel, 24-bit depth,
// double-buffered); 0 when the descriptor asks for something else.
int chooseOfferedPixelFormat(const PIXELFORMATDESCRIPTOR* descriptor);

// The largest size of aspect 4:3 inside width x height.
void largestFourByThree(int width, int height, int* fitWidth, int* fitHeight);
