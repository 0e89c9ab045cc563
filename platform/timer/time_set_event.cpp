// Implements timeSetEvent of platform/win32.h: a periodic callback on a thread of its own, every
// `delay` milliseconds on average without drift, calls never overlapping; under show time, ticks
// that follow show time instead of the wall clock.
#include <atomic>

#include "platform/show_time.h"
#include "platform/timer/periodic_timer.h"
#include "platform/timer/show_time_timers.h"
#include "platform/win32.h"

namespace {

// The multimedia timer's accepted delays, in milliseconds.
constexpr UINT minimumDelay = 1;
constexpr UINT maximumDelay = 1000000;
constexpr int64_t nanosecondsPerMillisecond = 1000000;

std::atomic<UINT> lastTimerId{0};

}  // namespace

MMRESULT WINAPI timeSetEvent(UINT delay, UINT, LPTIMECALLBACK callback, DWORD_PTR user,
                             UINT flags) {
    if (callback == nullptr || delay < minimumDelay || delay > maximumDelay) {
        return 0;
    }
    const UINT timerId = ++lastTimerId;
    const bool periodic = (flags & TIME_PERIODIC) != 0;
    auto call = [=] { callback(timerId, 0, user, 0, 0); };
    const int64_t period = int64_t{delay} * nanosecondsPerMillisecond;
    if (showTimeEnabled()) {
        addShowTimeTimer(period, periodic, call);
    } else {
        // Never stopped, as the show never cancels its timer: the thread ends with the process.
        new PeriodicTimer(period, periodic, call);
    }
    return timerId;
}
