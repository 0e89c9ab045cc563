// PLATFORM: none; the form a new backend of the stand-in core starts from
//     Copy this file to platform/<name>/, fill in every function of platform/backend.h's list
//     below, and give the folder its line in platform/CMakeLists.txt and tools/check-includes.
//     The core (platform/win32_standin/) already does the Win32 side: classes, window records
//     and handles, the device context, the one pixel format, the ShowCursor count, the queue,
//     the message boxes answered in advance, every argument check and failure value. A backend
//     only makes, shows and closes the things behind them.
//
// LIMITATIONS:
//     - Windows are the core's records only: nothing is shown, and no input comes.
//     - No OpenGL: createContext refuses, so the show gets its window, then stops at the
//       rendering context ("#4") and ends with exit code 1.
//     - No display mode can change: the show's fullscreen is refused, and it offers a window.
//     - Message boxes go to stderr and take their escape answer.
//
// CONFIGURATION:
//     Nothing. A real backend names here what it reads from the build or the environment (the
//     desktop's DISPLAY and WAYLAND_DISPLAY, the page's address options) and where it reads it.
//
// DEPENDENCIES:
//     - platform/win32_standin/: the core that calls this list, and its queue
//       (message_queue.h), through which a backend talks back.
//     - A real backend adds its window system and its OpenGL (SDL2; EGL; the page's WebGL) and
//       links them in its folder's CMakeLists.txt.
//
// Built in every Linux build and run under the shell's start-up by tests/platform/template/
// backend_template_test.cpp, so that it keeps to the list.
#include <cstdio>

#include "platform/backend.h"
#include "platform/win32_standin/message_queue.h"

namespace {

void notImplemented(const char* function) {
    std::fprintf(stderr, "davirize: %s: not implemented on target platform\n", function);
}

}  // namespace

// A real backend admits every call too; only a test backend refuses one (platform/scripted/).
bool backend::admitCall(const char* function, std::initializer_list<CallArgument> arguments) {
    return true;
}

// A real backend shows the box and waits for the button pressed.
int backend::messageBox(LPCSTR text, LPCSTR caption, UINT type) {
    std::fprintf(stderr, "davirize: %s%s%s\n", caption == nullptr ? "" : caption,
                 caption != nullptr && caption[0] != '\0' ? ": " : "", text == nullptr ? "" : text);
    return (type & 0xF) == MB_YESNO ? IDNO : IDOK;
}

// A real backend covers the screen with the show's window at the mode's size, or fits the
// picture at 4:3 into the screen as it is (platform/sdl/, platform/web/).
bool backend::changeDisplayMode(const DEVMODEA* mode) {
    if (mode == nullptr) {
        return true;
    }
    notImplemented("changeDisplayMode");
    return false;
}

// Real backends draw no frame inside the client area either.
RECT backend::frameAround(DWORD style) {
    return RECT{};
}

// A real backend opens a window with a client of width x height, keeps what it needs under the
// handle and queues WM_SIZE with the client it really got.
bool backend::createWindow(HWND window, LPCSTR title, DWORD style, int width, int height) {
    postWindowMessage(window, WM_SIZE, SIZE_RESTORED, MAKELPARAM(width, height));
    return true;
}

// A real backend closes the window and forgets what it kept under the handle.
void backend::destroyWindow(HWND window) {}

// A real backend shows the window and sends it WM_ACTIVATE.
void backend::showWindow(HWND window) {
    sendWindowMessage(window, WM_ACTIVATE, MAKEWPARAM(WA_ACTIVE, 0), 0);
}

// A real backend brings the window to the front.
void backend::raiseWindow(HWND window) {}

// A real backend shows or hides the pointer over the window.
void backend::showCursor(bool visible) {}

// A real backend swaps the window's buffers, pacing to the display's rate when the driver does
// not.
bool backend::present(HWND window) {
    return true;
}

// A real backend binds the buffer the frame was drawn into for reading (a fullscreen
// framebuffer, the back buffer) and gives its size; without a context nothing was drawn.
bool backend::frameForReading(HWND window, int* width, int* height) {
    notImplemented("frameForReading");
    return false;
}

// A real backend puts the text where people see it beside the picture (the window's title).
bool backend::showStatus(HWND window, int64_t tick, bool paused, const char* text) {
    return false;
}

// A real backend covers the screen with the window and draws the largest 4:3 picture in it
// between black bars, then posts WM_SIZE with that picture's size; and back again.
bool backend::toggleFullscreen(HWND window) {
    notImplemented("toggleFullscreen");
    return false;
}

// A real backend makes an OpenGL compatibility context (RGBA, depth, double buffer) for the
// window, and leaves the current one as it was.
bool backend::createContext(HGLRC context, HWND window) {
    notImplemented("createContext");
    return false;
}

// A real backend makes the context current on this thread, or none with both null.
bool backend::makeCurrent(HGLRC context, HWND window) {
    return context == nullptr;
}

bool backend::deleteContext(HGLRC context) {
    return true;
}

// A real backend asks its OpenGL for the name (SDL_GL_GetProcAddress, eglGetProcAddress).
PROC backend::procAddress(LPCSTR name) {
    return nullptr;
}

// A real backend turns its window system's events into window messages: the close box as
// WM_SYSCOMMAND SC_CLOSE, keys as WM_KEYDOWN and WM_KEYUP with virtual-key codes, focus and
// minimising as WM_ACTIVATE, a new client size as WM_SIZE (platform/sdl/sdl_display.cpp).
void backend::pollEvents() {}
