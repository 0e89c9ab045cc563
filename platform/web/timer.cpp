// Implements the wall clock's timeSetEvent beneath the front (platform/backend_viewer.h) in the
// browser, and the page's held moment (web_display.h). A page has no second thread without
// special headers, so the periodic callback runs on the page's main thread, from a page timer with
// absolute deadlines, between frames; calls never overlap, since the page runs one thing at a
// time. The front has checked the delay, and sets timers on show time itself
// (program/viewer/front.cpp).
#include <emscripten/emscripten.h>

#include <string>
#include <vector>

#include "common/show_facts.h"
#include "platform/backend_viewer.h"
#include "platform/show_time.h"
#include "platform/web/page.h"
#include "platform/web/web_display.h"

namespace {

struct PageTimer {
    LPTIMECALLBACK callback;
    DWORD_PTR user;
    UINT id;
};

std::vector<PageTimer> timers;

constexpr int64_t frameNanoseconds = tickPeriodNanoseconds;

bool holding = false;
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

// The page runs only periodic timers on its clock.
MMRESULT WINAPI timeSetEvent(UINT delay, UINT, LPTIMECALLBACK callback, DWORD_PTR user,
                             UINT flags) {
    if ((flags & TIME_PERIODIC) == 0) {
        return 0;
    }
    const UINT id = static_cast<UINT>(timers.size() + 1);
    timers.push_back(PageTimer{callback, user, id});
    page_start_timer(static_cast<int>(timers.size() - 1), static_cast<int>(delay));
    return id;
}

void holdShowAt(int64_t holdTick, const char* atText) {
    enableShowTime();
    holding = true;
    holdAt = holdTick * frameNanoseconds;
    holdText = atText;
}

bool holdingAMoment() {
    return holding;
}

bool advanceShowTimeOneFrame() {
    if (showTimeNanoseconds() >= holdAt) {
        return false;
    }
    advanceShowTimeTo(showTimeNanoseconds() + frameNanoseconds);
    return true;
}

bool showTimeHolds() {
    return showTimeNanoseconds() >= holdAt;
}

void holdAnnounced() {
    if (!announced) {
        announced = true;
        page_announce_hold(holdText.c_str());
    }
}
