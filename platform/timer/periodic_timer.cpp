// Part of the multimedia-timer stand-in (timeSetEvent in platform/win32.h): the timer thread.
#include "platform/timer/periodic_timer.h"

#include <pthread.h>
#include <sched.h>
#include <time.h>

#include <cerrno>

#include <utility>

namespace {

constexpr int64_t nanosecondsPerSecond = 1000000000;
constexpr int realTimePriority = 10;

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
    // The multimedia timer's thread runs at time-critical priority; the nearest here is a
    // low real-time priority, granted to root or under an RTPRIO limit. Elsewhere the thread
    // keeps the normal priority and the absolute deadlines still keep the average.
    sched_param priority{};
    priority.sched_priority = realTimePriority;
    pthread_setschedparam(pthread_self(), SCHED_FIFO, &priority);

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
