// Implements the WGL part of platform/win32.h for every backend built on the stand-in core:
// wglCreateContext, wglMakeCurrent, wglDeleteContext, wglGetProcAddress. The contexts are the
// core's records (window_records.h); the backend makes what stands behind them
// (platform/backend.h).
#include "platform/backend.h"
#include "platform/win32.h"
#include "platform/win32_standin/window_records.h"

// A context is made in the window's pixel format, so only once that is set.
HGLRC WINAPI wglCreateContext(HDC dc) {
    if (!backend::admitCall("wglCreateContext", {handleArgument(dc)})) {
        return nullptr;
    }
    const HWND window = windowOfDeviceContext(dc);
    if (window == nullptr || !findWindowRecord(window)->pixelFormatSet) {
        return nullptr;
    }
    const HGLRC context = addContextRecord(window);
    if (!backend::createContext(context, window)) {
        removeContextRecord(context);
        return nullptr;
    }
    return context;
}

// With no context the device context does not matter: none is current afterwards.
BOOL WINAPI wglMakeCurrent(HDC dc, HGLRC context) {
    if (!backend::admitCall("wglMakeCurrent", {handleArgument(dc), handleArgument(context)})) {
        return FALSE;
    }
    if (context == nullptr) {
        return backend::makeCurrent(nullptr, nullptr) ? TRUE : FALSE;
    }
    const HWND window = windowOfDeviceContext(dc);
    if (window == nullptr || windowOfContext(context) == nullptr) {
        return FALSE;
    }
    return backend::makeCurrent(context, window) ? TRUE : FALSE;
}

BOOL WINAPI wglDeleteContext(HGLRC context) {
    if (!backend::admitCall("wglDeleteContext", {handleArgument(context)}) ||
        windowOfContext(context) == nullptr) {
        return FALSE;
    }
    // One the window system would not delete is still there.
    if (!backend::deleteContext(context)) {
        return FALSE;
    }
    removeContextRecord(context);
    return TRUE;
}

PROC WINAPI wglGetProcAddress(LPCSTR name) {
    if (!backend::admitCall("wglGetProcAddress", {textArgument(name)}) || name == nullptr) {
        return nullptr;
    }
    return backend::procAddress(name);
}
