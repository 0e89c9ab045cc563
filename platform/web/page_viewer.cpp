// Implements platform/web/page_viewer.h, and the functions the page's control bar calls
// (page.js): each acts as the viewer's key would and tells the bar at once.
#include "platform/web/page_viewer.h"

#include <emscripten/emscripten.h>

#include <cmath>
#include <vector>

#include "common/show_facts.h"
#include "platform/web/page.h"
#include "platform/web/web_display.h"
#include "platform/win32_standin/message_queue.h"

namespace {

constexpr double nanosecondsPerSecond = 1e9;

bool viewerOn = false;
int64_t pausedStartTick = -1;
int64_t barLastTick = 0;
// The bar acts only once the show has started up and its first frame is shown.
bool barShown = false;

void moveSoundTo(int64_t nanoseconds) {
    page_music_move_to(static_cast<double>(nanoseconds) / nanosecondsPerSecond);
}

void pauseSound(bool paused) {
    page_music_pause(paused);
}

int64_t soundHeard() {
    return std::llround(page_viewer_seconds_heard() * nanosecondsPerSecond);
}

void tellBar() {
    if (barShown && viewerStatusChanged()) {
        page_viewer_status(static_cast<int>(viewerTick()), viewerPaused(),
                           viewerStatusText().c_str());
    }
}

// The frame drawn now, read before the browser shows it and clears the drawing buffer.
void saveScreenshot() {
    std::vector<unsigned char> pixels(size_t{showWidth} * showHeight * 4);
    glReadPixels(0, 0, showWidth, showHeight, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    page_save_png(pixels.data(), showWidth, showHeight, screenshotFileName(viewerTick()).c_str());
}

}  // namespace

ViewerHooks pageViewerHooks() {
    ViewerHooks hooks = {};
    hooks.rewindShowTime = rewindPageShowTime;
    hooks.advanceShowTimeTo = advancePageShowTimeTo;
    hooks.moveMusicTo = moveSoundTo;
    hooks.pauseMusic = pauseSound;
    hooks.musicTimeHeard = soundHeard;
    return hooks;
}

void startPageViewer(const ViewerHooks& hooks, int64_t startTick, int64_t lastTick) {
    runOnViewerShowTime();
    hearMusicOnShowTime();
    startViewer(hooks);
    filterKeyMessages(viewerTakesKey);
    pausedStartTick = startTick;
    barLastTick = lastTick;
    viewerOn = true;
}

bool pageViewerOn() {
    return viewerOn;
}

void finishViewerFrame() {
    if (viewerTakeScreenshotRequest()) {
        saveScreenshot();
    }
    page_wait_frame();
    page_frame_shown();
    if (!barShown) {
        // The show has started up: its state before the first tick is the one to keep.
        barShown = true;
        page_viewer_show_bar(static_cast<int>(barLastTick), ticksPerSecond);
        if (pausedStartTick >= 0) {
            viewerSetPaused(true);
            viewerSeekToTick(pausedStartTick);
        }
    }
    viewerBeforeFrame();
    tellBar();
}

extern "C" {

EMSCRIPTEN_KEEPALIVE void davirizeViewerTogglePause() {
    if (barShown) {
        viewerTogglePause();
        tellBar();
    }
}

EMSCRIPTEN_KEEPALIVE void davirizeViewerSeekToTick(int tick) {
    if (barShown) {
        viewerSeekToTick(tick);
        tellBar();
    }
}

EMSCRIPTEN_KEEPALIVE void davirizeViewerStep(int ticks) {
    if (barShown) {
        viewerStep(ticks);
        tellBar();
    }
}

EMSCRIPTEN_KEEPALIVE void davirizeViewerScreenshot() {
    if (barShown) {
        viewerRequestScreenshot();
    }
}
}
