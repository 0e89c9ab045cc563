// Part of the multimedia-timer stand-in (timeSetEvent in platform/win32.h): the timer thread.
#include "platform/timer/periodic_timer.h"

#include <time.h>

#include <cerrno>

#include <utility>

namespace {

constexpr int64_t nanosecondsPerSecond = 1000000000;

timespec addNanoseconds(timespec time, int64_t nanoseconds) {
    const int64_t total = time.tv_nsec + nanoseconds;
    time.tv_sec += static_cast<time_t>(total / nanosecondsPerSecond);
    time.tv_nsec = static_cast<long>(total % nanosecondsPerSecond);
    return time;
}

}  // namespace

PeriodicTimer::PeriodicTimer(int64_t periodNanoseconds, bool periodic, std::function<void()> call)
    : period(periodNanoseconds), repeating(periodic), callback(std::move(call)) {
    thread = std::thread([this] { run(); });
}

PeriodicTimer::~PeriodicTimer() {
    stop();
}

void PeriodicTimer::stop() {
    stopping = true;
    if (thread.joinable()) {
        thread.join();
    }
}

void PeriodicTimer::run() {
    timespec deadline;
    clock_gettime(CLOCK_MONOTONIC, &deadline);
    while (!stopping) {
        deadline = addNanoseconds(deadline, period);
        while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &deadline, nullptr) == EINTR) {
            // Interrupted by a signal: sleep on to the same deadline.
        }
        if (stopping) {
            break;
        }
        callback();
        if (!repeating) {
            break;
        }
    }
}
