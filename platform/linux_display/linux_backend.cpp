// Implements platform/backend.h on Linux by forwarding each function to the display of this run:
// headless once main() has called useHeadlessDisplay, the desktop (SDL) otherwise.
//
// The choice is one flag (headlessDisplayInUse), set once by main() before WinMain and read here
// only: this file is the one place that looks at it, and each function of the list is one line
// that goes where the flag says, as sokol has one dispatch point per operation. Both displays
// are in every Linux program, so the linker cannot choose; a table of function pointers filled
// in twice would say the same in more lines.
#include "platform/linux_display/linux_displays.h"

#define DAVIRIZE_ON_DISPLAY(call) \
    (headlessDisplayInUse() ? headless_display::call : sdl_display::call)

bool backend::admitCall(const char* function, std::initializer_list<CallArgument> arguments) {
    return DAVIRIZE_ON_DISPLAY(admitCall(function, arguments));
}

int backend::messageBox(LPCSTR text, LPCSTR caption, UINT type) {
    return DAVIRIZE_ON_DISPLAY(messageBox(text, caption, type));
}

bool backend::changeDisplayMode(const DEVMODEA* mode) {
    return DAVIRIZE_ON_DISPLAY(changeDisplayMode(mode));
}

RECT backend::frameAround(DWORD style) {
    return DAVIRIZE_ON_DISPLAY(frameAround(style));
}

bool backend::createWindow(HWND window, LPCSTR title, DWORD style, int width, int height) {
    return DAVIRIZE_ON_DISPLAY(createWindow(window, title, style, width, height));
}

void backend::destroyWindow(HWND window) {
    DAVIRIZE_ON_DISPLAY(destroyWindow(window));
}

void backend::showWindow(HWND window) {
    DAVIRIZE_ON_DISPLAY(showWindow(window));
}

void backend::raiseWindow(HWND window) {
    DAVIRIZE_ON_DISPLAY(raiseWindow(window));
}

void backend::showCursor(bool visible) {
    DAVIRIZE_ON_DISPLAY(showCursor(visible));
}

bool backend::present(HWND window) {
    return DAVIRIZE_ON_DISPLAY(present(window));
}

bool backend::frameForReading(HWND window, int* width, int* height) {
    return DAVIRIZE_ON_DISPLAY(frameForReading(window, width, height));
}

bool backend::showStatus(HWND window, int64_t tick, bool paused, const char* text) {
    return DAVIRIZE_ON_DISPLAY(showStatus(window, tick, paused, text));
}

bool backend::toggleFullscreen(HWND window) {
    return DAVIRIZE_ON_DISPLAY(toggleFullscreen(window));
}

bool backend::createContext(HGLRC context, HWND window) {
    return DAVIRIZE_ON_DISPLAY(createContext(context, window));
}

bool backend::makeCurrent(HGLRC context, HWND window) {
    return DAVIRIZE_ON_DISPLAY(makeCurrent(context, window));
}

bool backend::deleteContext(HGLRC context) {
    return DAVIRIZE_ON_DISPLAY(deleteContext(context));
}

PROC backend::procAddress(LPCSTR name) {
    return DAVIRIZE_ON_DISPLAY(procAddress(name));
}

void backend::pollEvents() {
    DAVIRIZE_ON_DISPLAY(pollEvents());
}
