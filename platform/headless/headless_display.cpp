// Implements platform/headless/headless.h, and the display functions of
// platform/linux_display/display_backends.h without a window system: one window whose client is
// the size main() chose, an EGL offscreen context (platform/headless/offscreen_context.h), and a
// SwapBuffers that hands each frame to the frame sink and moves show time on by one frame.
#include "platform/headless/headless.h"

#include <cstdio>
#include <vector>

#include "common/show_facts.h"
#include "platform/headless/offscreen_context.h"
#include "platform/linux_display/display_backends.h"
#include "platform/linux_display/display_window.h"
#include "platform/show_time.h"
#include "platform/win32_standin/message_queue.h"

namespace {

struct HeadlessWindow : DisplayWindow {};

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

// The context is made once per process by the offscreen module; this token stands for it.
char contextToken;

HeadlessWindow* windowOf(HWND window) {
    return static_cast<HeadlessWindow*>(windowOfHandle(window));
}
HeadlessWindow* windowOf(HDC dc) {
    return static_cast<HeadlessWindow*>(windowOfDeviceContext(dc));
}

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

namespace headless_display {

// Nobody is there to answer: the box goes to stderr, and a question is declined.
int messageBox(LPCSTR text, LPCSTR caption, UINT type) {
    std::fprintf(stderr, "davirize: %s%s%s\n", caption == nullptr ? "" : caption,
                 caption != nullptr && caption[0] != '\0' ? ": " : "", text == nullptr ? "" : text);
    return (type & 0xF) == MB_YESNO ? IDNO : IDOK;
}

// There is no screen whose mode could change.
LONG changeDisplaySettings(DEVMODEA* mode, DWORD flags) {
    return mode == nullptr ? DISP_CHANGE_SUCCESSFUL : DISP_CHANGE_FAILED;
}

// The client is the size main() chose, whatever the show asked for; the show learns it from the
// WM_SIZE queued here, which the loop handles before its first frame.
HWND createWindow(LPCSTR title, DWORD style, int width, int height, WNDPROC procedure) {
    HWND window = handleOfWindow(new HeadlessWindow());
    attachWindow(window, procedure);
    postWindowMessage(window, WM_SIZE, SIZE_RESTORED, MAKELPARAM(clientWidth, clientHeight));
    return window;
}

BOOL destroyWindow(HWND window) {
    detachWindow(window);
    delete windowOf(window);
    return TRUE;
}

BOOL showWindow(HWND window) {
    sendWindowMessage(window, WM_ACTIVATE, MAKEWPARAM(WA_ACTIVE, 0), 0);
    return FALSE;
}

BOOL setForegroundWindow(HWND window) {
    return TRUE;
}

// There is no cursor.
void setCursorVisible(bool visible) {}

BOOL swapBuffers(HDC dc) {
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
    return TRUE;
}

HGLRC createContext(HDC dc) {
    if (!windowOf(dc)->pixelFormatSet || !makeOffscreenContextCurrent(clientWidth, clientHeight)) {
        return nullptr;
    }
    // Made, not yet current: that is wglMakeCurrent's step.
    releaseOffscreenContext();
    return reinterpret_cast<HGLRC>(&contextToken);
}

BOOL makeCurrent(HDC dc, HGLRC context) {
    if (context == nullptr) {
        releaseOffscreenContext();
        return TRUE;
    }
    if (dc == nullptr || context != reinterpret_cast<HGLRC>(&contextToken)) {
        return FALSE;
    }
    return makeOffscreenContextCurrent(clientWidth, clientHeight) ? TRUE : FALSE;
}

BOOL deleteContext(HGLRC context) {
    return context == reinterpret_cast<HGLRC>(&contextToken) ? TRUE : FALSE;
}

PROC getProcAddress(LPCSTR name) {
    return reinterpret_cast<PROC>(offscreenProcAddress(name));
}

// The frame is in the offscreen framebuffer, bound for drawing and reading alike.
bool bindFrameForReading(HDC dc, int* width, int* height) {
    *width = offscreenWidth();
    *height = offscreenHeight();
    return true;
}

// Nobody sees a headless window: the status goes nowhere.
void showViewerStatus(HDC dc, int64_t tick, bool paused, const char* text) {}

// No input arrives without a window system.
void pollEvents() {}

}  // namespace headless_display
