// Implements the wall clock's timeSetEvent beneath the front (platform/backend_viewer.h) on Linux:
// a periodic callback on a thread of its own, every `delay` milliseconds on average without
// drift, calls never overlapping. The front has checked the delay and sends show time's timers
// elsewhere (program/viewer/front.cpp).
#include <atomic>

#include "platform/backend_viewer.h"
#include "platform/timer/periodic_timer.h"

namespace {

constexpr int64_t nanosecondsPerMillisecond = 1000000;

std::atomic<UINT> lastTimerId{0};

}  // namespace

MMRESULT WINAPI timeSetEvent(UINT delay, UINT, LPTIMECALLBACK callback, DWORD_PTR user,
                             UINT flags) {
    const UINT timerId = ++lastTimerId;
    const bool periodic = (flags & TIME_PERIODIC) != 0;
    // Never stopped, as the show never cancels its timer: the thread ends with the process.
    new PeriodicTimer(int64_t{delay} * nanosecondsPerMillisecond, periodic,
                      [=] { callback(timerId, 0, user, 0, 0); });
    return timerId;
}
