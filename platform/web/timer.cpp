// Implements timeSetEvent of platform/win32.h in the browser, and show time for ?at= and the
// viewer. A page has no second thread without special headers, so the periodic callback runs on
// the page's main thread, from a page timer with absolute deadlines, between frames; calls never
// overlap, since the page runs one thing at a time. Under show time the ticks due are those of
// platform/win32_standin/due_ticks.h, and they run only when show time moves: for ?at= each frame
// advances one 20 ms tick, as in a recording; for the viewer the viewer moves it.
#include <emscripten/emscripten.h>

#include <string>
#include <vector>

#include "common/show_facts.h"
#include "platform/web/page.h"
#include "platform/web/web_display.h"
#include "platform/win32_standin/due_ticks.h"

namespace {

constexpr int64_t nanosecondsPerMillisecond = 1000000;
constexpr int64_t frameNanoseconds = tickPeriodNanoseconds;

struct PageTimer {
    LPTIMECALLBACK callback;
    DWORD_PTR user;
    UINT id;
};

// In the order of their numbers in dueTicks, which keeps them under show time.
std::vector<PageTimer> timers;
DueTicks dueTicks;
UINT lastTimerId = 0;

bool showTimeOn = false;
int64_t showTime = 0;
int64_t holdAt = 0;
std::string holdText;
bool announced = false;

}  // namespace

// The page's timer calls this every period on the wall clock (page_start_timer).
extern "C" EMSCRIPTEN_KEEPALIVE void webTimerFire(int index) {
    if (index < 0 || static_cast<size_t>(index) >= timers.size()) {
        return;
    }
    PageTimer& timer = timers[index];
    timer.callback(timer.id, 0, timer.user, 0, 0);
}

MMRESULT WINAPI timeSetEvent(UINT delay, UINT resolution, LPTIMECALLBACK callback, DWORD_PTR user,
                             UINT flags) {
    // The multimedia timer's accepted delays; the page runs only periodic timers on its clock.
    if (callback == nullptr || delay < 1 || delay > 1000000) {
        return 0;
    }
    const bool periodic = (flags & TIME_PERIODIC) != 0;
    if (!showTimeOn && !periodic) {
        return 0;
    }
    const int64_t period = int64_t{delay} * nanosecondsPerMillisecond;
    dueTicks.add(showTime, period, periodic);
    timers.push_back(PageTimer{callback, user, ++lastTimerId});
    if (!showTimeOn) {
        page_start_timer(static_cast<int>(timers.size() - 1), static_cast<int>(delay));
    }
    return lastTimerId;
}

void runOnShowTime(int64_t holdTick, const char* atText) {
    showTimeOn = true;
    holdAt = holdTick * frameNanoseconds;
    holdText = atText;
}

void runOnViewerShowTime() {
    showTimeOn = true;
}

// Each tick sees show time at its own due moment, as the music position it samples follows it.
void advancePageShowTimeTo(int64_t nanoseconds) {
    if (nanoseconds <= showTime) {
        return;
    }
    dueTicks.runUntil(nanoseconds, [](size_t index, int64_t due) {
        showTime = due;
        const PageTimer timer = timers[index];
        timer.callback(timer.id, 0, timer.user, 0, 0);
    });
    showTime = nanoseconds;
}

void rewindPageShowTime() {
    showTime = 0;
    dueTicks.rewind(0);
}

bool onShowTime() {
    return showTimeOn;
}

int64_t showTimeNow() {
    return showTime;
}

bool advanceShowTimeOneFrame() {
    if (showTime >= holdAt) {
        return false;
    }
    advancePageShowTimeTo(showTime + frameNanoseconds);
    return true;
}

bool showTimeHolds() {
    return showTime >= holdAt;
}

void holdAnnounced() {
    if (!announced) {
        announced = true;
        page_announce_hold(holdText.c_str());
    }
}
