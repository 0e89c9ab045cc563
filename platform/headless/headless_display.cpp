// Implements platform/headless/headless.h, and platform/backend.h's list without a window system
// (headless_display:: of platform/linux_display/linux_displays.h): windows whose client is the
// size main() chose, an EGL offscreen context (platform/headless/offscreen_context.h), and a
// present that hands each frame to the frame sink and moves show time on by one frame.
#include "platform/headless/headless.h"

#include <cstdio>
#include <vector>

#include "common/show_facts.h"
#include "platform/headless/offscreen_context.h"
#include "platform/linux_display/linux_displays.h"
#include "platform/show_time.h"
#include "platform/win32_standin/message_queue.h"

namespace {

int clientWidth = showWidth;
int clientHeight = showHeight;
// One frame per 20 ms tick unless main() asks for another rate.
int framesPerSecond = ticksPerSecond;
bool swapMovesShowTime = true;
bool headlessChosen = false;
FrameSink frameSink = nullptr;
void* frameSinkUser = nullptr;
uint64_t framesSwapped = 0;
std::vector<uint8_t> framePixels;

}  // namespace

void useHeadlessDisplay(int width, int height, int fps) {
    headlessChosen = true;
    clientWidth = width;
    clientHeight = height;
    framesPerSecond = fps > 0 ? fps : ticksPerSecond;
}

bool headlessDisplayInUse() {
    return headlessChosen;
}

void setFrameSink(FrameSink sink, void* user) {
    frameSink = sink;
    frameSinkUser = user;
}

void setSwapMovesShowTime(bool moves) {
    swapMovesShowTime = moves;
}

uint64_t headlessFramesSwapped() {
    return framesSwapped;
}

// Every call is admitted: nothing here refuses on demand.
bool headless_display::admitCall(const char* function,
                                 std::initializer_list<CallArgument> arguments) {
    return true;
}

// Nobody is there to answer: the box goes to stderr, and a question is declined.
int headless_display::messageBox(LPCSTR text, LPCSTR caption, UINT type) {
    std::fprintf(stderr, "davirize: %s%s%s\n", caption == nullptr ? "" : caption,
                 caption != nullptr && caption[0] != '\0' ? ": " : "", text == nullptr ? "" : text);
    return (type & 0xF) == MB_YESNO ? IDNO : IDOK;
}

// There is no screen whose mode could change.
bool headless_display::changeDisplayMode(const DEVMODEA* mode) {
    return mode == nullptr;
}

// Nothing is drawn around a window nobody sees.
RECT headless_display::frameAround(DWORD style) {
    return RECT{};
}

// The client is the size main() chose, whatever the show asked for; the show learns it from the
// WM_SIZE queued here, which the loop handles before its first frame.
bool headless_display::createWindow(HWND window, LPCSTR title, DWORD style, int width, int height) {
    postWindowMessage(window, WM_SIZE, SIZE_RESTORED, MAKELPARAM(clientWidth, clientHeight));
    return true;
}

// Nothing is kept for a window.
void headless_display::destroyWindow(HWND window) {}

void headless_display::showWindow(HWND window) {
    sendWindowMessage(window, WM_ACTIVATE, MAKEWPARAM(WA_ACTIVE, 0), 0);
}

// There is one window in front of nobody, and no cursor.
void headless_display::raiseWindow(HWND window) {}
void headless_display::showCursor(bool visible) {}

bool headless_display::present(HWND window) {
    if (frameSink != nullptr) {
        readOffscreenRgbaInto(framePixels);
        if (!framePixels.empty()) {
            frameSink(framePixels.data(), offscreenWidth(), offscreenHeight(), frameSinkUser);
        }
    }
    ++framesSwapped;
    if (swapMovesShowTime && showTimeEnabled()) {
        advanceShowTime(1.0 / framesPerSecond);
    }
    return true;
}

// The offscreen module makes one context per process and keeps it; every context the show makes
// stands for it.
bool headless_display::createContext(HGLRC context, HWND window) {
    if (!makeOffscreenContextCurrent(clientWidth, clientHeight)) {
        return false;
    }
    // Made, not yet current: that is wglMakeCurrent's step.
    releaseOffscreenContext();
    return true;
}

bool headless_display::makeCurrent(HGLRC context, HWND window) {
    if (context == nullptr) {
        releaseOffscreenContext();
        return true;
    }
    return makeOffscreenContextCurrent(clientWidth, clientHeight);
}

bool headless_display::deleteContext(HGLRC context) {
    return true;
}

PROC headless_display::procAddress(LPCSTR name) {
    return reinterpret_cast<PROC>(offscreenProcAddress(name));
}

// The frame is in the offscreen framebuffer, bound for drawing and reading alike.
bool headless_display::frameForReading(HWND window, int* width, int* height) {
    *width = offscreenWidth();
    *height = offscreenHeight();
    return true;
}

// Nobody sees a headless window: the status goes nowhere.
bool headless_display::showStatus(HWND window, int64_t tick, bool paused, const char* text) {
    return false;
}

// The picture is the offscreen framebuffer at the run's size, which no screen shows: there is
// nothing to take fullscreen.
bool headless_display::toggleFullscreen(HWND window) {
    return false;
}

// No input arrives without a window system.
void headless_display::pollEvents() {}
