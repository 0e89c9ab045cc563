// Implements the three calls of platform/win32.h that the show makes through the platform on
// Windows, and the viewer's run (viewer_calls.h).
#include "platform/win32/viewer_calls.h"

#include <windows.h>
#include <mmsystem.h>
#include <GL/gl.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "platform/show_time.h"
#include "platform/timer/show_time_timers.h"
#include "program/viewer/viewer.h"
#include "platform/win32/music_control.h"
#include "platform/win32/png_encode.h"
#include "platform/win32/screenshot_file.h"
#include "platform/win32/viewer_mode.h"

// The contract (through viewer.h) names these three as ours; below they are the system's own.
#undef timeSetEvent
#undef DispatchMessageA
#undef SwapBuffers

namespace {

// The multimedia timer's accepted delays, in milliseconds.
constexpr UINT minimumDelay = 1;
constexpr UINT maximumDelay = 1000000;
constexpr int64_t nanosecondsPerMillisecond = 1000000;

// Incremented before use, so ids start at 1 and 0 is left to mean failure.
UINT lastTimerId = 0;

bool startViewerIfAsked() {
    if (!viewerMode()) {
        return false;
    }
    // The hooks must all be set before startViewer takes them; the show's state functions come
    // from the program's own object, the rest from the platform.
    ViewerHooks hooks;
    hooks.keepShowState = programShowState.keep;
    hooks.restoreShowState = programShowState.restore;
    hooks.rewindShowTime = rewindShowTime;
    hooks.advanceShowTimeTo = advanceShowTimeTo;
    hooks.moveMusicTo = moveMusicTo;
    hooks.pauseMusic = pauseMusic;
    hooks.musicTimeHeard = musicTimeHeard;
    startViewer(hooks);
    return true;
}

// The static is initialised once, so whichever of the three calls below comes first starts the
// viewer and later ones only read the answer.
bool viewerRuns() {
    static const bool runs = startViewerIfAsked();
    return runs;
}

// The frame drawn now, still in the back buffer, top row first.
std::vector<uint8_t> readFrame(int width, int height) {
    std::vector<uint8_t> bottomFirst(size_t(width) * height * 4);
    GLint readBuffer = GL_BACK;
    GLint packAlignment = 4;
    // The read buffer and pack alignment belong to the show's GL state, so both are saved here and
    // put back after the read.
    glGetIntegerv(GL_READ_BUFFER, &readBuffer);
    glGetIntegerv(GL_PACK_ALIGNMENT, &packAlignment);
    glReadBuffer(GL_BACK);
    // Rows must be packed without padding to fit the buffer: at an alignment of 8, a width of 641
    // would take 2568 bytes a row instead of 2564.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, bottomFirst.data());
    glPixelStorei(GL_PACK_ALIGNMENT, packAlignment);
    glReadBuffer(GLenum(readBuffer));
    std::vector<uint8_t> topFirst(bottomFirst.size());
    const size_t rowBytes = size_t(width) * 4;
    for (int y = 0; y < height; ++y) {
        // OpenGL returns the bottom row first, so at height 480 row 0 is copied from row 479.
        std::copy_n(&bottomFirst[rowBytes * size_t(height - 1 - y)], rowBytes,
                    &topFirst[rowBytes * size_t(y)]);
    }
    return topFirst;
}

void saveScreenshot(HWND window) {
    RECT client = {};
    GetClientRect(window, &client);
    const int width = client.right - client.left;
    const int height = client.bottom - client.top;
    const std::string name = screenshotFileName(viewerTick());
    const std::vector<uint8_t> png = encodePng(readFrame(width, height).data(), width, height);
    std::string error;
    if (png.empty()) {
        error = "cannot write " + name + ": the picture could not be encoded";
    } else if (!writeNewScreenshot(name, png, error).empty()) {
        // A name came back, so the file is written; every other path falls through to the error
        // line.
        return;
    }
    std::fprintf(stderr, "davirize: %s\n", error.c_str());
}

// The show's title, then the show time (ANSI, so a plain dash).
void showStatus(HWND window) {
    static std::string showTitle;
    // A title once read is kept, since the window's own text carries the status after the first
    // update.
    if (showTitle.empty()) {
        char title[256] = {};
        GetWindowTextA(window, title, sizeof title);
        showTitle = title;
    }
    SetWindowTextA(window, (showTitle + " - " + viewerStatusText()).c_str());
}

}  // namespace

MMRESULT WINAPI davirizeTimeSetEvent(UINT delay, UINT resolution, LPTIMECALLBACK call,
                                     DWORD_PTR user, UINT flags) {
    if (!viewerRuns()) {
        return timeSetEvent(delay, resolution, call, user, flags);
    }
    // Refused with 0, the failure result of timeSetEvent, before an id is used up.
    if (call == nullptr || delay < minimumDelay || delay > maximumDelay) {
        return 0;
    }
    const UINT timerId = ++lastTimerId;
    const bool periodic = (flags & TIME_PERIODIC) != 0;
    // Widened before multiplying, since the longest delay gives 10^12 ns, too much for 32 bits; 25
    // ms gives 25000000. The callback captures by value because it runs after this call has
    // returned.
    addShowTimeTimer(int64_t{delay} * nanosecondsPerMillisecond, periodic,
                     [=] { call(timerId, 0, user, 0, 0); });
    return timerId;
}

LRESULT WINAPI davirizeDispatchMessageA(const MSG* message) {
    // A key the viewer takes ends here with 0 and never reaches the window procedure.
    if (viewerRuns() && message != nullptr && viewerTakesKey(message->message, message->wParam)) {
        return 0;
    }
    return DispatchMessageA(message);
}

BOOL WINAPI davirizeSwapBuffers(HDC deviceContext) {
    if (!viewerRuns()) {
        return SwapBuffers(deviceContext);
    }
    const HWND window = WindowFromDC(deviceContext);
    // Must come before the swap, which leaves the back buffer's contents undefined.
    if (viewerTakeScreenshotRequest()) {
        saveScreenshot(window);
    }
    const BOOL swapped = SwapBuffers(deviceContext);
    // Runs after the swap, so its work falls between the frame just shown and the next; the status
    // is checked after it to pick up what it changed.
    viewerBeforeFrame();
    if (viewerStatusChanged()) {
        showStatus(window);
    }
    return swapped;
}
