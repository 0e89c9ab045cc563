// Implements the four calls platform/win32.h routes through the front, on every target: the
// place where the features above the backends meet the show's calls, written once.
//
// Without the viewer or smooth frames each call is the backend's own at once (on Windows the
// system's), except that a timer under show time (a headless recording, the page's ?at=) is set
// on show time. With the viewer, DispatchMessageA offers it every key first, and after each frame
// SwapBuffers takes the screenshot asked for, presents the frame through the backend, composes
// the ticks the music has reached and shows the status. With smooth frames the tick's own state
// is in place for the ticks, the viewer and the messages, and the frame's own for the drawing and
// the loop (smooth_frames.h); PeekMessageA, where each pass of the loop begins, catches up with
// the sound of a smooth run in real time (music_clock.h), minimised or not. Of a backend the
// front needs only its own four calls, the frame just drawn and a place for the status
// (platform/backend_viewer.h).
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/backend_viewer.h"
#include "platform/show_time.h"
#include "program/output_file/output_file.h"
#include "program/png_file/png_file.h"
#include "program/viewer/music_clock.h"
#include "program/viewer/overlay.h"
#include "program/viewer/smooth_frames.h"
#include "program/viewer/viewer.h"

#ifdef _WIN32
#include "platform/win32/command_line.h"
#endif

namespace {

// The multimedia timer's accepted delays, in milliseconds.
constexpr UINT minimumDelay = 1;
constexpr UINT maximumDelay = 1000000;
constexpr int64_t nanosecondsPerMillisecond = 1000000;

UINT lastShowTimeTimerId = 0;

// The Linux program and the page start the viewer and smooth frames before WinMain. On Windows
// WinMain is where the program starts, so the show's first call through here (its timer, set
// before any frame or message, after the music is made) starts them when the command line asks.
bool viewerRuns() {
#ifdef _WIN32
    static const bool smooth = commandLineAsksForSmooth(GetCommandLineA());
    static const bool asked = commandLineAsksForViewer(GetCommandLineA());
    if (smooth && !smoothFramesEnabled()) {
        enableSmoothFrames();
        if (!asked) {
            followMusicWithShowTime();
        }
    }
    if (asked && !viewerStarted()) {
        startViewer();
    }
#endif
    return viewerStarted();
}

// The frame just drawn, before it is presented, saved under the name of its tick; one line says
// where it went or why not. The show goes on either way.
void saveScreenshot(HDC dc) {
    const std::string name = screenshotFileName(viewerTick());
    int width = 0;
    int height = 0;
    std::string error = "cannot write " + name + ": there is no frame to read";
    std::string written;
    if (bindFrameForReading(dc, &width, &height) && width > 0 && height > 0) {
        std::vector<uint8_t> rgba(size_t(width) * size_t(height) * 4);
        glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        const std::vector<uint8_t> png =
            encodePng(rgba.data(), width, height, RowOrder::bottomFirst);
        error = "cannot write " + name + ": the picture could not be encoded";
        if (!png.empty()) {
            written = writeNumberedFile(name, png.data(), png.size(), error);
        }
    }
    if (written.empty()) {
        std::fprintf(stderr, "davirize: no screenshot: %s\n", error.c_str());
        return;
    }
#ifndef __EMSCRIPTEN__
    // On the page the browser shows its download itself, and a line of the program's own error
    // output would show there as a problem.
    std::fprintf(stderr, "davirize: screenshot saved to %s\n", written.c_str());
#endif
}

// The status stays on the picture this long after people last did something, then fades out.
constexpr std::chrono::milliseconds statusHeld{2000};
constexpr std::chrono::milliseconds statusFade{500};

// After the screenshot, before the present: the help while it is asked for, else the status for a
// moment after each action, so that it is seen in fullscreen too, where no title is.
bool textDrawn = false;

// Where the status is seen beside the picture (a window's title, the page's bar), it is not put
// on the picture as well; the help is, when asked for.
bool statusSeenBesidePicture = false;

void drawStatusOnPicture() {
    textDrawn = false;
    using Clock = std::chrono::steady_clock;
    static uint64_t actionsSeen = 0;
    static Clock::time_point lastAction;
    if (viewerActions() != actionsSeen) {
        actionsSeen = viewerActions();
        lastAction = Clock::now();
    }
    if (!viewerStatusOnPicture() || (statusSeenBesidePicture && !viewerHelpShown())) {
        return;
    }
    std::vector<std::string> lines;
    float opacity = 1.0f;
    if (viewerHelpShown()) {
        lines.assign(viewerHelpLines, viewerHelpLines + viewerHelpLineCount);
        lines.insert(lines.begin(), viewerPictureText());
    } else if (actionsSeen > 0) {
        const auto since = Clock::now() - lastAction;
        if (since >= statusHeld + statusFade) {
            return;
        }
        if (since > statusHeld) {
            opacity = 1.0f - std::chrono::duration<float>(since - statusHeld).count() /
                                 std::chrono::duration<float>(statusFade).count();
        }
        lines.push_back(viewerPictureText());
    }
    drawTextOnPicture(lines, opacity);
    textDrawn = !lines.empty();
}

}  // namespace

bool textOnLastFrame() {
    return textDrawn;
}

MMRESULT WINAPI davirizeTimeSetEvent(UINT delay, UINT resolution, LPTIMECALLBACK callback,
                                     DWORD_PTR user, UINT flags) {
    viewerRuns();
    if (callback == nullptr || delay < minimumDelay || delay > maximumDelay) {
        return 0;
    }
    if (!showTimeEnabled()) {
        return timeSetEvent(delay, resolution, callback, user, flags);
    }
    const UINT timerId = ++lastShowTimeTimerId;
    const int64_t period = int64_t{delay} * nanosecondsPerMillisecond;
    addShowTimeTimer(period, (flags & TIME_PERIODIC) != 0, [=] {
        smoothTickDue(period);
        callback(timerId, 0, user, 0, 0);
        smoothTickRan();
    });
    return timerId;
}

BOOL WINAPI davirizePeekMessageA(MSG* message, HWND window, UINT filterMin, UINT filterMax,
                                 UINT remove) {
    if (showTimeFollowsMusic()) {
        smoothFrameDone();
        catchUpWithMusic();
        smoothFrameNext();
    }
    return PeekMessageA(message, window, filterMin, filterMax, remove);
}

LRESULT WINAPI davirizeDispatchMessageA(const MSG* message) {
    if (!smoothFramesEnabled()) {
        if (viewerRuns() && message != nullptr &&
            viewerTakesKey(message->message, message->wParam)) {
            return 0;
        }
        return DispatchMessageA(message);
    }
    // A key may seek or pause: the viewer works on the tick's own state, and the next frame's
    // moment is found again after it.
    smoothFrameDone();
    LRESULT result = 0;
    const bool viewer = viewerRuns();
    if (!viewer || message == nullptr || !viewerTakesKey(message->message, message->wParam)) {
        result = DispatchMessageA(message);
    }
    smoothFrameNext();
    return result;
}

BOOL WINAPI davirizeSwapBuffers(HDC deviceContext) {
    if (!viewerRuns()) {
        if (!smoothFramesEnabled()) {
            return SwapBuffers(deviceContext);
        }
        smoothFrameDone();
        const BOOL presented = SwapBuffers(deviceContext);
        musicFramePresented();
        smoothFrameNext();
        return presented;
    }
    smoothFrameDone();
    if (viewerTakeScreenshotRequest()) {
        saveScreenshot(deviceContext);
    }
    drawStatusOnPicture();
    // In fullscreen the title is not seen: the status is shown again, where it is seen now.
    bool statusPlaceChanged = false;
    if (viewerTakeFullscreenRequest()) {
        statusPlaceChanged = toggleFullscreen(deviceContext);
        if (!statusPlaceChanged) {
            std::fprintf(stderr, "davirize: fullscreen is not available here\n");
        }
    }
    const BOOL presented = SwapBuffers(deviceContext);
    viewerAfterFrame();
    if (viewerStatusChanged() || statusPlaceChanged) {
        statusSeenBesidePicture = showViewerStatus(deviceContext, viewerTick(), viewerPaused(),
                                                   viewerStatusText().c_str());
    }
    smoothFrameNext();
    return presented;
}
